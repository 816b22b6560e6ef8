// Puts a data file into the page template the way tordump does, for work on
// the page itself:  node build_page.js data.json out.html
'use strict';
const fs = require('fs');
const path = require('path');
const dir = path.join(__dirname, '..', '..', 'dump', 'html');
const data = fs.readFileSync(process.argv[2], 'utf8').replace(/</g, '\\u003c').replace(/>/g, '\\u003e');
const page = fs.readFileSync(path.join(dir, 'page.html'), 'utf8')
  .split('@TITLE@').join('tordump fixture')
  .replace('@CSS@', () => fs.readFileSync(path.join(dir, 'page.css'), 'utf8'))
  .replace('@JS@', () => fs.readFileSync(path.join(dir, 'page.js'), 'utf8'))
  .replace('@DATA@', () => data);
fs.writeFileSync(process.argv[3], page);
