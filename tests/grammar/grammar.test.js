'use strict';
// Tokenizes scenery sources with the generated TextMate grammar and compares
// the keyword and comment scopes with a model of the statement reader.
// SCENERY_EDITOR_DIR: the build's editor folder; SCENERY_SOURCE_DIR: the repository.

const { test, before } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const sourceDir = process.env.SCENERY_SOURCE_DIR || path.join(__dirname, '..', '..');
const editorDir = process.env.SCENERY_EDITOR_DIR || path.join(sourceDir, 'build-test', 'editor');
const grammarPath = path.join(editorDir, 'vscode', 'syntaxes', 'scenery.tmLanguage.json');
const keywords = JSON.parse(fs.readFileSync(path.join(editorDir, 'keywords.json'), 'utf8')).keywords;
const scopeOfKeyword = new Map(keywords.map((k) => [k.keyword, k.scope]));

let grammar;

before(async () => {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.scenery'
        ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
  });
  grammar = await registry.loadGrammar('source.scenery');
});

// The scopes of every character, line by line. Carriage returns are dropped, as
// the reader drops them.
function tokenize(text) {
  let state = vsctm.INITIAL;
  return text.replace(/\r/g, '').split('\n').map((line) => {
    const r = grammar.tokenizeLine(line, state);
    state = r.ruleStack;
    const scopes = new Array(line.length);
    for (const t of r.tokens)
      for (let i = t.startIndex; i < Math.min(t.endIndex, line.length); i++) scopes[i] = t.scopes;
    return { line, scopes };
  });
}

const isBlank = (ch) => ch === ' ' || ch === '\t';

// Which characters the reader takes as comment and which form a statement
// keyword: a statement runs to the end of a line on which its parenthesis is
// closed; the first '(' opens the parenthesis and the next ')' closes it;
// inside it ';' starts a comment up to the ')' or the end of the line; a
// statement whose first word starts with ';' or '!' is a comment; a keyword
// is the first word of a statement, matched without regard to case.
function readerModel(lines) {
  const expected = lines.map((l) => ({ comment: new Array(l.length).fill(false), keyword: new Array(l.length) }));
  let open = false;
  let statementIsComment = false;
  let atStart = true;
  lines.forEach((line, l) => {
    let parenComment = false;
    for (let c = 0; c < line.length; c++) {
      const ch = line[c];
      if (atStart && !isBlank(ch)) {
        atStart = false;
        statementIsComment = ch === ';' || ch === '!';
        let end = c;
        while (end < line.length && !isBlank(line[end])) end++;
        const scope = scopeOfKeyword.get(line.slice(c, end).toUpperCase());
        if (scope && !statementIsComment) for (let i = c; i < end; i++) expected[l].keyword[i] = scope;
      }
      if (parenComment && ch === ')') parenComment = false;
      else if (!parenComment && open && ch === ';') parenComment = true;
      if (!parenComment) {
        if (ch === '(' && !open) open = true;
        else if (ch === ')' && open) open = false;
      }
      expected[l].comment[c] = statementIsComment || parenComment;
    }
    if (!open) {
      atStart = true;
      statementIsComment = false;
    }
  });
  return expected;
}

// Compares the comment and keyword classes of every non-blank character with
// the reader model; `classes(l, c)` gives {comment, keyword} as highlighted.
function mismatches(name, lineTexts, classes) {
  const expected = readerModel(lineTexts);
  const found = [];
  lineTexts.forEach((line, l) => {
    for (let c = 0; c < line.length; c++) {
      if (isBlank(line[c])) continue;
      const { comment, keyword } = classes(l, c);
      const where = `${name}:${l + 1}:${c + 1}`;
      if (comment !== expected[l].comment[c]) found.push(`${where}: comment expected ${expected[l].comment[c]}`);
      if (keyword !== expected[l].keyword[c]) found.push(`${where}: keyword scope ${keyword}, expected ${expected[l].keyword[c]}`);
    }
  });
  return found;
}

function textMateMismatches({ name, text }) {
  const lines = tokenize(text);
  return mismatches(name, lines.map((t) => t.line), (l, c) => {
    const s = lines[l].scopes[c] || [];
    return { comment: s.some((x) => x.startsWith('comment.')), keyword: s.find((x) => x.startsWith('keyword.')) };
  });
}

// The Vim syntax items of every character, read back from Vim itself.
function vimMismatches({ name, text }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scenery-vim-'));
  const file = path.join(dir, 'source.scn');
  const out = path.join(dir, 'names.txt');
  fs.writeFileSync(file, text);
  const r = spawnSync('vim', ['-N', '-u', 'NONE', '-i', 'NONE', '-es', '-S', path.join(__dirname, 'vim_names.vim'), file], {
    env: { ...process.env, VIMDIR: path.join(editorDir, 'vim'), SYNTAX_NAMES: out },
    timeout: 20000,
  });
  assert.strictEqual(r.status, 0, `vim: ${r.stderr}`);
  const rows = fs.readFileSync(out, 'utf8').split('\n');
  fs.rmSync(dir, { recursive: true });
  assert.strictEqual(rows[rows.length - 2], 'errors: ');
  const scopeOfVimGroup = new Map(keywords.map((k) => ['scenery' + k.group[0].toUpperCase() + k.group.slice(1), k.scope]));
  const names = rows.map((row) => row.split(' '));
  const lines = text.replace(/\r/g, '').split('\n');
  return mismatches(name, lines, (l, c) => ({
    comment: /^scenery(Comment|CommentParen|ParenComment)$/.test(names[l][c]),
    keyword: scopeOfVimGroup.get(names[l][c]),
  }));
}

// The bundled sources: the examples, the golden sources with their include and
// macro files, the fixtures here, and the source blocks (scn, inc, mac) of the documents.
function sources() {
  const found = [];
  const walk = (dir) => {
    const full = path.join(sourceDir, dir);
    if (!fs.existsSync(full)) return;
    for (const entry of fs.readdirSync(full, { withFileTypes: true })) {
      const rel = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(rel);
      else if (/\.(scn|inc|mac)$/.test(entry.name))
        found.push({ name: rel, text: fs.readFileSync(path.join(sourceDir, rel), 'utf8') });
    }
  };
  ['examples', 'tests/golden', 'tests/grammar/fixtures'].forEach(walk);
  for (const doc of ['docs/reference.md', 'docs/tutorial.md']) {
    const full = path.join(sourceDir, doc);
    if (!fs.existsSync(full)) continue;
    const lines = fs.readFileSync(full, 'utf8').split('\n');
    lines.forEach((line, i) => {
      if (!/^```(scn|inc|mac)(\s|$)/.test(line)) return;
      let end = i + 1;
      while (end < lines.length && !lines[end].startsWith('```')) end++;
      found.push({ name: `${doc}:${i + 2}`, text: lines.slice(i + 1, end).join('\n') });
    });
  }
  return found;
}

test('keywords and comments of the bundled sources get their scopes', () => {
  const files = sources();
  assert.ok(files.length >= 4, `sources found: ${files.map((f) => f.name).join(', ')}`);
  for (const file of files) {
    const found = textMateMismatches(file);
    assert.deepStrictEqual(found.slice(0, 10), [], `${found.length} mismatches`);
  }
});

const haveVim = spawnSync('vim', ['--version'], { stdio: 'ignore' }).status === 0;

test('the Vim syntax file marks the same keywords and comments', { skip: !haveVim && 'vim not found' }, () => {
  for (const file of sources()) {
    const found = vimMismatches(file);
    assert.deepStrictEqual(found.slice(0, 10), [], `${found.length} mismatches`);
  }
});

test('every table keyword is highlighted in upper and lower case, and only before a blank', () => {
  for (const { keyword, scope } of keywords) {
    for (const written of [keyword, keyword.toLowerCase()]) {
      const [{ scopes }] = tokenize(`  ${written} 1 )`);
      for (let i = 2; i < 2 + written.length; i++) assert.ok(scopes[i].includes(scope), `${written} at ${i}`);
      const [glued] = tokenize(`${written}1 )`);
      assert.ok(!glued.scopes[0].some((x) => x.startsWith('keyword.')), `${written}1 is no keyword`);
    }
  }
});

test('operands get their scopes', () => {
  const cases = [
    ['VOR( 113.50 1 1F 0 TVX Torvex_Field_VOR N47:30:15 E8:33:20 400 2 )', [
      ['113.50', 'constant.numeric.scenery'], ['1F', 'constant.numeric.hex.scenery'],
      ['Torvex_Field_VOR', 'string.unquoted.text.scenery'], ['N47:30:15', 'constant.numeric.coordinate.scenery'],
      ['E8:33:20', 'constant.numeric.coordinate.scenery'], ['400', 'constant.numeric.scenery']]],
    ['HEADER( 1 S12.5 s0:30 W8 w8:1.5 -47:30 -0.5 .5 )', [
      ['S12.5', 'constant.numeric.coordinate.scenery'], ['s0:30', 'constant.numeric.coordinate.scenery'],
      ['W8', 'constant.numeric.coordinate.scenery'], ['w8:1.5', 'constant.numeric.coordinate.scenery'],
      ['-47:30', 'constant.numeric.coordinate.scenery'], ['-0.5', 'constant.numeric.scenery'],
      ['.5', 'constant.numeric.scenery']]],
    ['    JUMP( :over@ )', [['over@', 'variable.other.label.scenery']]],
    ['  :over@', [['over@', 'entity.name.label.scenery']]],
    ['    DBX( %1 %2) ', [['%1', 'variable.parameter.scenery'], ['%2', 'variable.parameter.scenery']]],
    ['ATIS( 9 Ap_%12_x )', [['Ap_', 'string.unquoted.text.scenery'], ['%12', 'variable.parameter.scenery']]],
    ['BLOCK 1 F ff 3', [['F', 'constant.numeric.hex.scenery'], ['ff', 'constant.numeric.hex.scenery']]],
    ['MENUENTRY( 0 Torvex {main} )', [['{', 'constant.character.escape.scenery']]],
    ['POINTS( 47:30) 1.5) )', [['47:30', 'constant.numeric.coordinate.scenery'], ['1.5', 'constant.numeric.scenery']]],
  ];
  for (const [line, expectations] of cases) {
    const [{ scopes }] = tokenize(line);
    let from = 0;
    for (const [word, scope] of expectations) {
      const at = line.indexOf(word, from);
      from = at + word.length;
      for (let i = at; i < at + word.length; i++) assert.ok(scopes[i].includes(scope), `${line}: ${word} as ${scope}`);
    }
  }
  const [plain] = tokenize('COPYRIGHT( Ax:1 N47:30x 1F_ 12ab7g )');
  for (const word of ['Ax:1', 'N47:30x', '12ab7g']) {
    const at = plain.line.indexOf(word);
    assert.ok(!plain.scopes[at].some((x) => x.startsWith('constant.')), `${word} is no number`);
  }
});

test('a 10,000-character line is tokenized whole and quickly', { timeout: 30000 }, () => {
  const fill = (unit, prefix, suffix = '') => prefix + unit.repeat(Math.ceil((10000 - prefix.length) / unit.length)) + suffix;
  const lines = [
    fill('N47:30:15 1F Torvex_x 12.5 :lbl %1 {a} ; ', 'VOR( ', ' )'),
    fill('1', 'VOR( N'),
    fill('1', 'VOR( N', 'x'),
    fill('1:', 'VOR( '),
    fill('1:', 'VOR( ', 'x'),
    fill('1.', 'VOR( ', 'x'),
    fill('a_', 'VOR( '),
    fill('A1', 'VOR( '),
    fill(':', 'JUMP( '),
    fill('(', ''),
    fill('VOR( ', ''),
    fill('; (', ''),
    fill(' ', ''),
  ];
  for (const line of lines) {
    const started = Date.now();
    const r = grammar.tokenizeLine(line, vsctm.INITIAL, 5000);
    const ms = Date.now() - started;
    assert.ok(!r.stoppedEarly, `stopped early after ${ms} ms on ${line.slice(0, 20)}...`);
    assert.strictEqual(r.tokens[r.tokens.length - 1].endIndex >= line.length, true);
    assert.ok(ms < 5000, `${ms} ms for ${line.slice(0, 20)}...`);
  }
});
