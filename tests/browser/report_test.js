// The report page in a real browser: headless chromium driven by
// playwright-core opens the page of the example airfield and the hangar,
// checks what a designer sees and leaves screenshots in the artefact folder.
//
//   node report_test.js TORDUMP TORVEX ARTEFACT_DIR
//
// Exit status 0 passed, 1 failed, 77 skipped (chromium or the npm packages
// missing outside CI; under CI=true that is a failure).
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const [tordump, torvex, artefacts] = process.argv.slice(2).map((p) => path.resolve(p));
const repo = path.join(__dirname, '..', '..');
const inCi = process.env.CI === 'true';

function unavailable(what) {
  console.error('browser test: ' + what);
  process.exit(inCi ? 1 : 77);
}

function findChromium() {
  if (process.env.TORDUMP_CHROMIUM) return process.env.TORDUMP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  return null;
}

const chromiumPath = findChromium();
if (!chromiumPath) unavailable('chromium not found on PATH (tools/ci_browser.sh installs it)');
let chromium;
try {
  ({ chromium } = require(path.join(__dirname, 'node_modules', 'playwright-core')));
} catch (e) {
  unavailable('playwright-core is not installed (tools/ci_browser.sh runs npm ci)');
}

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
}

// The inputs: the example airfield, the hangar beside it, and a damaged copy.
const work = path.join(artefacts, 'browser');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
function assemble(source, name) {
  execFileSync(torvex, [source, path.join(work, name)], { stdio: 'ignore' });
}
assemble(path.join(repo, 'examples', 'airfield.scn'), 'airfield.bgl');
assemble(path.join(__dirname, 'hangar.scn'), 'hangar.bgl');
const whole = fs.readFileSync(path.join(work, 'airfield.bgl'));
fs.writeFileSync(path.join(work, 'damaged.bgl'), whole.subarray(0, whole.length - 150));
const hostileName = '<img src=x onerror=alert(9)>\'".bgl';
assemble(path.join(__dirname, 'hostile.scn'), hostileName);

function tordumpRun(args) {
  return spawnSync(tordump, args, { cwd: work, encoding: 'utf8' }).status;
}
check(tordumpRun(['--html', 'report.html', '--svg', 'map.svg', 'airfield.bgl', 'hangar.bgl']) === 0, 'tordump writes the page of two files');
check(tordumpRun(['--html', 'damaged.html', 'damaged.bgl']) === 1, 'tordump writes a page for a damaged file and fails');
check(tordumpRun(['--html', 'hostile.html', '--svg', 'hostile.svg', hostileName]) === 0, 'tordump writes the page of the hostile file');

function dataOf(file) {
  const html = fs.readFileSync(path.join(work, file), 'utf8');
  const m = /<script type="application\/json" id="tvx-data">([\s\S]*?)<\/script>/.exec(html);
  return JSON.parse(m[1]);
}

async function open(browser, file, ready = 'body[data-ready]') {
  const page = await browser.newPage({ viewport: { width: 1400, height: 850 } });
  const errors = [], requests = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('dialog', (d) => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:')) return route.continue();
    requests.push(url);
    return route.abort();
  });
  await page.goto('file://' + path.join(work, file));
  await page.waitForSelector(ready, { timeout: 10000, state: 'attached' });
  return { page, errors, requests };
}

(async () => {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync']
  });
  try {
    const { page, errors, requests } = await open(browser, 'report.html');
    const data = dataOf('report.html');

    // Every positioned record is a symbol of its kind, placed inside the map.
    const expected = {};
    for (const f of data.files) {
      for (const r of f.rec) if (r[6] !== null) expected[data.kinds[r[0]]] = (expected[data.kinds[r[0]]] || 0) + 1;
    }
    const mapBox = await page.locator('#map').boundingBox();
    for (const kind of Object.keys(expected)) {
      const boxes = await page.locator('#map .sym[data-kind="' + kind + '"]').evaluateAll((els) =>
        els.map((e) => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; }));
      const inside = boxes.filter(([x, y]) => x >= mapBox.x && x <= mapBox.x + mapBox.width && y >= mapBox.y && y <= mapBox.y + mapBox.height);
      check(inside.length === expected[kind], kind + ': ' + expected[kind] + ' symbols in view (found ' + inside.length + ')');
    }
    // Places on the map follow the decoded coordinates: the offsets between
    // stations, east and north, scale alike (a degree of longitude shrunk by
    // the cosine of the latitude).
    const centre = async (ident) => {
      const b = await page.locator('#map .sym[data-ident="' + ident + '"] .shape').boundingBox();
      return [b.x + b.width / 2, b.y + b.height / 2];
    };
    const at = (ident) => { for (const f of data.files) for (const r of f.rec) if (r[4] === ident) return r; };
    const [vx, vy] = await centre('TVX'), [nx, ny] = await centre('TV'), [hx, hy] = await centre('HGR');
    const cos = Math.cos((at('TVX')[6] + at('TV')[6]) / 2 * Math.PI / 180);
    const perDegree = (vy - ny) / (at('TV')[6] - at('TVX')[6]);
    const near = (a, b) => Math.abs(a - b) <= 1.5;
    check(near(nx - vx, (at('TV')[7] - at('TVX')[7]) * cos * perDegree) &&
      near(hx - vx, (at('HGR')[7] - at('TVX')[7]) * cos * perDegree) &&
      near(vy - hy, (at('HGR')[6] - at('TVX')[6]) * perDegree), 'symbols stand at their decoded coordinates');
    check(await page.locator('#map .hdr-frame').count() === 2, 'a header frame for each file');
    check(await page.locator('#map .loc').count() === 1, 'the localizer course of the ILS');
    check(await page.locator('#legend [data-legend="VOR"]').count() === 1, 'the legend names the VOR symbol');
    // The example crowds the area block, the ATIS and the menu entry onto one
    // place beside the ILS: every label still stands clear of the others.
    const labels = await page.locator('#map .lbl text').evaluateAll((els) => els.map((e) => {
      const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom, e.textContent];
    }));
    const clash = [];
    labels.forEach((a, i) => labels.slice(i + 1).forEach((b) => {
      if (a[0] < b[2] - 1 && b[0] < a[2] - 1 && a[1] < b[3] - 1 && b[1] < a[3] - 1) clash.push(a[4] + '/' + b[4]);
    }));
    check(labels.length >= 8 && clash.length === 0, 'the labels do not overlap' + (clash.length ? ': ' + clash.join(' ') : ''));

    // Hovering a VOR shows its decoded record.
    await page.locator('#map .sym[data-ident="TVX"]').hover();
    const tip = page.locator('#tip');
    check(await tip.isVisible() && (await tip.textContent()).includes('TVX'), 'hovering the VOR shows its ident');
    check((await tip.textContent()).includes('magvar'), 'the hover box lists the decoded fields');
    await page.screenshot({ path: path.join(artefacts, 'report-map.png') });

    // Focus shows the record too; dragging the map moves everything with the pointer.
    await page.mouse.move(mapBox.x + 5, mapBox.y + 5);
    await page.locator('#map .sym[data-ident="HGR"]').focus();
    check(await tip.isVisible() && (await tip.textContent()).includes('HGR'), 'focusing a symbol shows its record');
    const [x0, y0] = await centre('TVX');
    await page.mouse.move(mapBox.x + 200, mapBox.y + 200);
    await page.mouse.down();
    await page.mouse.move(mapBox.x + 260, mapBox.y + 230, { steps: 4 });
    await page.mouse.up();
    await page.waitForTimeout(50);
    const [x1, y1] = await centre('TVX');
    check(near(x1 - x0, 60) && near(y1 - y0, 30), 'dragging pans the map (' + (x1 - x0) + ', ' + (y1 - y0) + ')');
    await page.mouse.move(mapBox.x + 300, mapBox.y + 300);
    await page.mouse.wheel(0, -400);
    await page.waitForTimeout(50);
    const [x2] = await centre('TVX');
    check(Math.abs(x2 - (mapBox.x + 300)) > Math.abs(x1 - (mapBox.x + 300)) * 1.3, 'the wheel zooms about the pointer');
    await page.keyboard.press('0');

    // One colour per file.
    const strokes = await page.locator('#map .sym[data-kind="VOR"] .shape').evaluateAll((els) => els.map((e) => getComputedStyle(e).stroke));
    check(strokes.length === 2 && strokes[0] !== strokes[1], 'the VORs of the two files differ in colour');

    // A symbol selects its row in the list.
    await page.locator('#map .sym[data-ident="TVX"] .shape').click();
    check((await page.locator('#list .row.sel').textContent()).includes('TVX'), 'clicking a symbol selects its row');

    // Zoomed in, only what is in view is drawn.
    const before = await page.locator('#map .sym').count();
    await page.locator('#map').focus();
    for (let i = 0; i < 6; i++) await page.keyboard.press('+');
    await page.waitForTimeout(100);
    const after = await page.locator('#map .sym').count();
    check(after < before, 'zoomed in, fewer symbols are drawn (' + before + ' -> ' + after + ')');
    await page.keyboard.press('0');

    // A list row centres the map on its record.
    await page.locator('#list .row.item', { hasText: 'NDB TV' }).click();
    const ndb = await page.locator('#map .sym[data-ident="TV"] .shape').boundingBox();
    check(ndb && Math.abs(ndb.x + ndb.width / 2 - (mapBox.x + mapBox.width / 2)) < 3 && Math.abs(ndb.y + ndb.height / 2 - (mapBox.y + mapBox.height / 2)) < 3, 'a list row centres the map on its record');

    // Selecting the hangar's area block draws its polygons, and a polygon's
    // instruction highlights it.
    const hangarPolygons = 5;  // hangar.scn: a roof and four walls
    await page.locator('#list .row.item', { hasText: 'AREA N47\u00b030\u203220' }).click();
    check(await page.locator('#wire').isVisible(), 'selecting the area block opens its wireframe');
    await page.waitForSelector('#wire-view[data-polygons]');
    const polys = page.locator('#wire-view polygon.wpoly');
    check(await polys.count() === hangarPolygons, 'the wireframe draws the block\'s ' + hangarPolygons + ' polygons');
    await page.locator('#wire-listing li[data-poly="1"]').click();
    check(await page.locator('#wire-view polygon.wpoly.hl[data-poly="1"]').count() === 1, 'selecting a POLY( line highlights its polygon');
    await page.getByRole('button', { name: 'Plan' }).click();
    const plan = await polys.nth(0).getAttribute('points');
    await page.getByRole('button', { name: 'Front' }).click();
    check(await polys.nth(0).getAttribute('points') !== plan, 'the front view turns the wireframe');
    await page.check('#wire-normals');
    check(await page.locator('#wire-view .wnorm').count() === hangarPolygons, 'normals on request');
    await page.screenshot({ path: path.join(artefacts, 'report-wireframe.png') });

    // The example's area block opened from its symbol on the map, where the
    // ATIS and the menu entry stand too.
    await page.getByRole('button', { name: 'Close' }).click();
    await page.keyboard.press('0');
    await page.locator('#map .sym[data-kind="AREA"][data-file="0"]').click({ timeout: 3000 });
    await page.waitForSelector('#wire-view[data-polygons]');
    check((await page.locator('#wire-title').textContent()).includes('airfield.bgl') && await polys.count() === 4,
      'clicking the example\'s area block on the map draws its 4 polygons');

    // The example's dynamic block has no points: it says so.
    await page.getByRole('button', { name: 'Close' }).click();
    await page.locator('#list .row.item', { hasText: 'AREA15' }).click();
    await page.waitForSelector('#wire-view[data-polygons]');
    check((await page.locator('#wire-view').textContent()).includes('no geometry'), 'a block without geometry says so');

    check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
    check(requests.length === 0, 'no network requests' + (requests.length ? ': ' + requests.join(' ') : ''));
    await page.close();

    const damaged = await open(browser, 'damaged.html');
    const problems = await damaged.page.locator('#list .row.problem').count();
    check(problems === dataOf('damaged.html').files[0].pr.length && problems > 0, 'the damaged file\'s page lists its ' + problems + ' problems');
    const shown = await damaged.page.locator('#detail').textContent();
    check(dataOf('damaged.html').files[0].pr.every((p) => shown.includes(p[1])), 'the problems written out whole under the list');
    check(await damaged.page.locator('#map .sym').count() > 0, 'and maps what could be read');
    check(damaged.errors.length === 0, 'no console errors on the damaged file\'s page');
    await damaged.page.screenshot({ path: path.join(artefacts, 'report-damaged.png') });
    fs.copyFileSync(path.join(work, 'map.svg'), path.join(artefacts, 'map.svg'));
    await damaged.page.close();

    // Texts from a file stay text: nothing they hold runs or becomes an element.
    for (const file of ['hostile.html', 'hostile.svg']) {
      const h = await open(browser, file, file.endsWith('.svg') ? 'svg' : 'body[data-ready]');
      const elements = await h.page.evaluate(() => document.querySelectorAll('img, i, parsererror, [onerror], [onload]').length);
      const scripts = await h.page.evaluate(() => document.querySelectorAll('script').length);
      check(elements === 0 && scripts === (file.endsWith('.svg') ? 0 : 2), file + ': no element from a file text');
      const text = await h.page.evaluate(() => document.documentElement.textContent);
      check(text.includes('<"\'&>') && text.includes(hostileName), file + ': the ident and the file name shown as they are');
      if (file.endsWith('.html')) {
        await h.page.locator('#map .sym[data-kind="VOR"]').hover();
        check((await h.page.locator('#tip').textContent()).includes('<script>alert("v")'), file + ': the hover box shows the name as text');
        await h.page.locator('#list .row.item', { hasText: 'ATIS' }).click();
        check((await h.page.locator('#detail').textContent()).includes("<script>alert'a'</script>\"<!--"), file + ': the ATIS message as text');
      }
      check(h.errors.length === 0, file + ': no dialog, no console error' + (h.errors.length ? ': ' + h.errors.join(' | ') : ''));
      await h.page.close();
    }
  } catch (e) {
    failures.push(String(e && e.stack || e));
    console.error(e);
  } finally {
    await browser.close();
  }
  console.log(failures.length ? failures.length + ' checks failed' : 'all checks passed; screenshots in ' + artefacts);
  process.exit(failures.length ? 1 : 0);
})();
