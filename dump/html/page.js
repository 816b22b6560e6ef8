// The report page: reads the data block, draws the map of what is in view,
// the list of sections and records, and the wireframe of an area block.
// Every text that came from a file reaches the page through textContent.
(function () {
  'use strict';

  // The namespace of the page's own inline SVG: the page names no address at all.
  const NS = document.getElementById('map').namespaceURI;
  const COLOURS = ['#1f6fd1', '#d1491f', '#2a9d3c', '#9b3fc4', '#b08500', '#0f8c99', '#c41f6b', '#5f6b7a'];
  const KINDS = {
    VOR: 'VOR', ILS: 'ILS (localizer course)', NDB: 'NDB', OM: 'Outer marker', MM: 'Middle marker',
    IM: 'Inner marker', LANDME: 'Landing aid', ATIS: 'ATIS', MENUENTRY: 'Menu entry',
    AREA: 'Area block (reference point, range)', AREA16: 'Area-16 block', AREA15: 'Dynamic area'
  };
  const ROW_H = 20;
  const FULL_LIMIT = 1500;   // more symbols than this in view: draw them as density cells
  const LABEL_LIMIT = 400;   // more than this: leave the idents out
  const KM_PER_DEG = 111.2;
  const NM_KM = 1.852;

  const data = JSON.parse(document.getElementById('tvx-data').textContent);
  const $ = (id) => document.getElementById(id);

  function el(tag, attrs, text) {
    const e = document.createElement(tag);
    if (attrs) for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function sv(tag, attrs, text) {
    const e = document.createElementNS(NS, tag);
    if (attrs) for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  const hex = (n) => '0x' + n.toString(16).toUpperCase().padStart(6, '0');
  function fmtAngle(v, pos, neg) {
    if (Math.abs(v) < 1e-9) v = 0;  // the equator, not S0 from a rounding step
    const h = v < 0 ? neg : pos;
    let a = Math.abs(v);
    let d = Math.floor(a), m = (a - d) * 60, s = (m - Math.floor(m)) * 60;
    m = Math.floor(m);
    s = Math.round(s * 10) / 10;
    if (s >= 60) { s = 0; m += 1; }
    if (m >= 60) { m = 0; d += 1; }
    return h + d + '\u00b0' + String(m).padStart(2, '0') + '\u2032' + (s ? s.toFixed(1).padStart(4, '0') + '\u2033' : '');
  }
  const fmtLat = (v) => fmtAngle(v, 'N', 'S');
  const fmtLon = (v) => fmtAngle(v, 'E', 'W');

  // ---- the model: one flat list of items that the map and the list share
  const items = [];      // {file, type, kind, ident, name, sec, off, len, lat, lon, ...}
  const mapItems = [];   // the items with a place on the map
  const files = data.files.map((f, fi) => ({ raw: f, index: fi, colour: COLOURS[fi % COLOURS.length] }));

  function fieldsOf(f, layoutIndex, values) {
    const layout = f.lay[layoutIndex] || [];
    return (values || []).map((v, i) => [layout[i] ? layout[i][0] : '?', v, layout[i] ? layout[i][1] : '']);
  }

  for (const file of files) {
    const f = file.raw;
    file.items = [];
    for (const r of f.rec) {
      const it = {
        file, type: 'rec', kind: data.kinds[r[0]] || '?', sec: r[1], off: r[2], len: r[3],
        ident: r[4], name: r[5], lat: r[6], lon: r[7], course: r[8], fields: () => fieldsOf(f, r[9], r[10])
      };
      it.positioned = typeof it.lat === 'number' && typeof it.lon === 'number';
      file.items.push(it);
    }
    for (const b of f.blk) {
      const it = {
        file, type: 'blk', kind: b[0], sec: b[1], off: b[2], len: b[3], ident: '', name: '',
        lat: b[4], lon: b[5], range: b[6], rect: b[7], fields: () => fieldsOf(f, b[8], b[9]),
        chunk: b[10], place: b[11]
      };
      if (it.rect && (typeof it.lat !== 'number')) {
        it.lat = (it.rect[0] + it.rect[1]) / 2;
        it.lon = (it.rect[2] + it.rect[3]) / 2;
      }
      it.positioned = typeof it.lat === 'number' && typeof it.lon === 'number';
      file.items.push(it);
    }
    file.items.sort((a, b) => a.off - b.off);
    for (const it of file.items) {
      it.id = items.length;
      items.push(it);
      if (it.positioned) mapItems.push(it);
    }
  }

  // ---- the extent of everything, the projection latitude and a grid index
  const ext = { n: -90, s: 90, e: -180, w: 180 };
  function grow(lat, lon) {
    if (!isFinite(lat) || !isFinite(lon)) return;
    ext.n = Math.max(ext.n, lat); ext.s = Math.min(ext.s, lat);
    ext.e = Math.max(ext.e, lon); ext.w = Math.min(ext.w, lon);
  }
  for (const it of mapItems) grow(it.lat, it.lon);
  for (const it of mapItems) if (it.rect) { grow(it.rect[0], it.rect[2]); grow(it.rect[1], it.rect[3]); }
  for (const file of files) {
    const h = file.raw.hd;
    if (h) { grow(h[0], h[2]); grow(h[1], h[3]); }
  }
  if (ext.n < ext.s) { ext.n = 1; ext.s = -1; ext.e = 1; ext.w = -1; }
  const lat0 = Math.max(-80, Math.min(80, (ext.n + ext.s) / 2));
  const kx = Math.cos(lat0 * Math.PI / 180);

  const GRID = 64;
  const grid = new Map();
  const gLat = Math.max(1e-6, (ext.n - ext.s) / GRID), gLon = Math.max(1e-6, (ext.e - ext.w) / GRID);
  const cellOf = (lat, lon) => [Math.max(0, Math.min(GRID - 1, Math.floor((lat - ext.s) / gLat))),
    Math.max(0, Math.min(GRID - 1, Math.floor((lon - ext.w) / gLon)))];
  for (const it of mapItems) {
    const [r, c] = cellOf(it.lat, it.lon);
    const k = r * GRID + c;
    if (!grid.has(k)) grid.set(k, []);
    grid.get(k).push(it);
  }
  // Rectangles are large: they are tested one by one.
  const rects = mapItems.filter((it) => it.rect);

  function inView(n, s, e, w) {
    const out = [];
    const [r0, c0] = cellOf(s, w), [r1, c1] = cellOf(n, e);
    for (let r = r0; r <= r1; r++) {
      for (let c = c0; c <= c1; c++) {
        const cell = grid.get(r * GRID + c);
        if (!cell) continue;
        for (const it of cell) if (it.lat <= n && it.lat >= s && it.lon <= e && it.lon >= w) out.push(it);
      }
    }
    return out;
  }

  // ---- the map view
  const map = $('map');
  const view = { lat: (ext.n + ext.s) / 2, lon: (ext.e + ext.w) / 2, ppd: 1000 }; // pixels per degree of latitude
  let W = 800, H = 600;
  let selected = null;

  const toX = (lon) => (lon - view.lon) * view.ppd * kx + W / 2;
  const toY = (lat) => (view.lat - lat) * view.ppd + H / 2;
  const toLon = (x) => (x - W / 2) / (view.ppd * kx) + view.lon;
  const toLat = (y) => view.lat - (y - H / 2) / view.ppd;

  function fit(n, s, e, w, margin) {
    const r = map.getBoundingClientRect();
    W = r.width || 800; H = r.height || 600;
    view.lat = (n + s) / 2; view.lon = (e + w) / 2;
    const dLat = Math.max(n - s, 0.01), dLon = Math.max(e - w, 0.01);
    view.ppd = Math.min((H - 2 * margin) / dLat, (W - 2 * margin) / (dLon * kx));
    clampView();
  }
  function clampView() {
    view.ppd = Math.max(0.5, Math.min(view.ppd, 5e6));
    view.lat = Math.max(-90, Math.min(90, view.lat));
    view.lon = Math.max(-180, Math.min(180, view.lon));
  }
  function fitAll() { fit(ext.n, ext.s, ext.e, ext.w, 40); draw(); }

  function niceStepMinutes(pxPerMinute) {
    const steps = [0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600];
    for (const s of steps) if (s * pxPerMinute >= 90) return s;
    return 3600;
  }

  let drawQueued = false;
  function draw() {
    drawQueued = false;
    const r = map.getBoundingClientRect();
    W = r.width || 800; H = r.height || 600;
    map.setAttribute('viewBox', '0 0 ' + W + ' ' + H);
    const frag = document.createDocumentFragment();
    const n = toLat(0), s = toLat(H), w = toLon(0), e = toLon(W);

    // graticule
    const g = sv('g', { class: 'graticule' });
    const step = niceStepMinutes(view.ppd / 60) / 60;
    for (let la = Math.ceil(s / step) * step; la <= n; la += step) {
      const y = toY(la);
      g.appendChild(sv('line', { class: 'grat', x1: 0, x2: W, y1: y, y2: y }));
      g.appendChild(sv('text', { class: 'grat-label', x: 4, y: y - 3 }, fmtLat(la)));
    }
    for (let lo = Math.ceil(w / step) * step; lo <= e; lo += step) {
      const x = toX(lo);
      g.appendChild(sv('line', { class: 'grat', x1: x, x2: x, y1: 0, y2: H }));
      g.appendChild(sv('text', { class: 'grat-label', x: x + 3, y: H - 4 }, fmtLon(lo)));
    }
    frag.appendChild(g);

    // header bounds
    const frames = sv('g', { class: 'frames' });
    for (const file of files) {
      const h = file.raw.hd;
      if (!h) continue;
      const rect = sv('rect', {
        class: 'hdr-frame', x: toX(h[3]), y: toY(h[0]),
        width: Math.max(1, toX(h[2]) - toX(h[3])), height: Math.max(1, toY(h[1]) - toY(h[0])), 'data-file': file.index
      });
      rect.style.stroke = file.colour;
      frames.appendChild(rect);
    }
    frag.appendChild(frames);

    // symbols in view, found through the grid
    const pad = 20 / view.ppd;
    const visible = inView(n + pad, s - pad, e + pad / kx, w - pad / kx);
    const simplified = visible.length > FULL_LIMIT;

    // rectangles, and the range circles and localizer courses of the symbols
    // in view, left out while the symbols are simplified
    const big = sv('g', { class: 'shapes' });
    if (!simplified) {
      for (const it of rects) {
        const [rn, rs, re, rw] = it.rect;
        if (rs > n || rn < s || rw > e || re < w) continue;
        const rect = sv('rect', {
          class: 'rect16', x: toX(rw), y: toY(rn), width: Math.max(1, toX(re) - toX(rw)),
          height: Math.max(1, toY(rs) - toY(rn)), 'data-item': it.id
        });
        rect.style.stroke = it.file.colour; rect.style.fill = it.file.colour;
        big.appendChild(rect);
      }
      for (const it of visible) {
        if (it.range && !it.rect) {
          const rad = it.range / KM_PER_DEG * view.ppd;
          if (rad >= 1) {
            const c = sv('circle', { class: 'range', cx: toX(it.lon), cy: toY(it.lat), r: rad, 'data-item': it.id });
            c.style.stroke = it.file.colour;
            big.appendChild(c);
          }
        }
        if (it.kind === 'ILS' && typeof it.course === 'number') {
          // The approach comes in along the course, so the line runs back from the station.
          const len = 10 * NM_KM / KM_PER_DEG * view.ppd;
          const b = (it.course + 180) * Math.PI / 180;
          const x = toX(it.lon), y = toY(it.lat);
          const x2 = x + Math.sin(b) * len, y2 = y - Math.cos(b) * len;
          const side = 0.06 * len;
          const d = 'M' + x + ' ' + y + 'L' + x2 + ' ' + y2 +
            'M' + (x2 + Math.cos(b) * side) + ' ' + (y2 + Math.sin(b) * side) +
            'L' + (x2 - Math.cos(b) * side) + ' ' + (y2 - Math.sin(b) * side) + 'Z';
          const p = sv('path', { class: 'loc', d, 'data-item': it.id });
          p.style.stroke = it.file.colour;
          big.appendChild(p);
        }
      }
    }
    frag.appendChild(big);

    const syms = sv('g', { class: 'symbols', 'data-count': visible.length });
    if (simplified) {
      // Too many to draw one by one: one cell of 12 px per occupied square.
      const cells = new Map();
      for (const it of visible) {
        const k = Math.floor(toX(it.lon) / 12) + ':' + Math.floor(toY(it.lat) / 12) + ':' + it.file.index;
        cells.set(k, (cells.get(k) || 0) + 1);
      }
      for (const [k, count] of cells) {
        const [cx, cy, fi] = k.split(':').map(Number);
        const c = sv('rect', { class: 'cluster', x: cx * 12, y: cy * 12, width: 11, height: 11 });
        c.style.fill = files[fi].colour;
        c.appendChild(sv('title', null, count + ' entries'));
        syms.appendChild(c);
      }
      syms.setAttribute('data-simplified', 'true');
    } else {
      const labels = visible.length <= LABEL_LIMIT ? placeLabels(visible) : new Map();
      // Area blocks on top: they share their place with what stands at the
      // reference point, and they are what opens a wireframe.
      const order = visible.filter((it) => it.type !== 'blk').concat(visible.filter((it) => it.type === 'blk'));
      // The labels lie under the symbols, so a symbol is always what its own
      // place shows; each label stands for its symbol towards the pointer.
      const lbls = sv('g', { class: 'labels' });
      for (const [it, label] of labels) lbls.appendChild(labelOf(it, label));
      frag.appendChild(lbls);
      for (const it of order) syms.appendChild(symbol(it));
    }
    frag.appendChild(syms);
    frag.appendChild(scaleBar());
    frag.appendChild(northArrow());
    // Keyboard focus stays on the same symbol when it is drawn anew.
    const focused = map.contains(document.activeElement) ? itemAt(document.activeElement) : null;
    map.replaceChildren(frag);
    if (focused) {
      const again = map.querySelector('.sym[data-item="' + focused.id + '"]');
      (again || map).focus({ preventScroll: true });
    }
  }
  function redraw() {
    if (!drawQueued) { drawQueued = true; requestAnimationFrame(draw); }
  }

  function shapeFor(kind) {
    switch (kind) {
      case 'VOR': return sv('path', { d: 'M-7 0L-3.5 -6L3.5 -6L7 0L3.5 6L-3.5 6Z' });
      case 'ILS': return sv('path', { d: 'M0 -7L6.5 5L-6.5 5Z' });
      case 'NDB': return sv('path', { d: 'M-6 0A6 6 0 1 1 6 0A6 6 0 1 1 -6 0ZM-1.5 0A1.5 1.5 0 1 1 1.5 0A1.5 1.5 0 1 1 -1.5 0Z' });
      case 'OM': case 'MM': case 'IM': return sv('ellipse', { rx: 7, ry: 3.5 });
      case 'LANDME': return sv('path', { d: 'M0 -7L7 0L0 7L-7 0Z' });
      case 'ATIS': return sv('rect', { x: -5.5, y: -5.5, width: 11, height: 11, rx: 2 });
      // a reference point: a ring with a cross through it
      case 'AREA': return sv('path', { d: 'M-4 0A4 4 0 1 1 4 0A4 4 0 1 1 -4 0ZM-8 0L8 0M0 -8L0 8' });
      case 'AREA15': return sv('path', { d: 'M0 -6L5.7 -1.9L3.5 4.9L-3.5 4.9L-5.7 -1.9Z' });
      case 'MENUENTRY': return sv('path', { d: 'M-4 7L-4 -7L6 -3.5L-4 0' });
      default: return sv('rect', { x: -4, y: -4, width: 8, height: 8 });
    }
  }
  function symbolLabel(it) {
    if (it.ident) return it.ident;
    if (it.kind === 'OM' || it.kind === 'MM' || it.kind === 'IM' || it.kind === 'ATIS') return it.kind;
    if (it.type === 'blk') return it.kind + ' ' + hex(it.off);
    if (it.name && it.name.length <= 16) return it.name;
    return it.kind;
  }

  // Labels go where they cover no other label or symbol: beside the symbol,
  // right or left, then a row above or below, then further rows (with a
  // leader line) for symbols that share one place. The stations come first.
  const LABEL_PRIORITY = { VOR: 0, ILS: 1, NDB: 2, AREA: 3, AREA16: 4, AREA15: 5, LANDME: 6, OM: 7, MM: 7, IM: 7, ATIS: 8 };
  const LABEL_ROWS = [0, -13, 13, -26, 26, -39, 39];
  function placeLabels(visible) {
    const placed = new Map();
    const boxes = [];
    for (const it of visible) {
      const x = toX(it.lon), y = toY(it.lat);
      boxes.push([x - 8, y - 8, x + 8, y + 8, it]);
    }
    const hits = (b, own) => boxes.some((o) => o[4] !== own && b[0] < o[2] && b[2] > o[0] && b[1] < o[3] && b[3] > o[1]);
    const prio = (it) => (it.kind in LABEL_PRIORITY ? LABEL_PRIORITY[it.kind] : 9);
    const byPriority = visible.slice().sort((a, b) => prio(a) - prio(b) || a.id - b.id);
    for (const it of byPriority) {
      const text = symbolLabel(it);
      if (!text) continue;
      const w = text.length * 6.3 + 4, x = toX(it.lon), y = toY(it.lat);
      let spot = null;
      for (const dy of LABEL_ROWS) {
        for (const dx of [10, -10 - w]) {
          const b = [x + dx, y + dy - 7, x + dx + w, y + dy + 6, it];
          if (b[0] < 0 || b[2] > W || b[1] < 0 || b[3] > H) continue;
          if (!hits(b, it)) { spot = [dx, dy, w]; boxes.push(b); break; }
        }
        if (spot) break;
      }
      // Nowhere free: beside the symbol all the same, so that every ident in
      // view can be read somewhere.
      placed.set(it, { text, at: spot || [10, 0, w] });
    }
    return placed;
  }
  function symbol(it) {
    const g = sv('g', {
      class: 'sym' + (selected === it ? ' sel' : ''), tabindex: 0, 'data-kind': it.kind, 'data-item': it.id,
      'data-ident': it.ident || '', transform: 'translate(' + toX(it.lon).toFixed(1) + ' ' + toY(it.lat).toFixed(1) + ')',
      role: 'button', 'data-file': it.file.index,
      'aria-label': [it.kind, it.ident, it.name].filter((t) => t).join(' ')
    });
    const sh = shapeFor(it.kind);
    sh.setAttribute('class', 'shape');
    sh.style.stroke = it.file.colour;
    g.appendChild(sh);
    return g;
  }
  function labelOf(it, label) {
    const [dx, dy, w] = label.at;
    const g = sv('g', {
      class: 'lbl' + (selected === it ? ' sel' : ''), 'data-item': it.id,
      transform: 'translate(' + toX(it.lon).toFixed(1) + ' ' + toY(it.lat).toFixed(1) + ')'
    });
    if (Math.abs(dy) > 13) {
      const lead = sv('line', { class: 'lead', x1: 0, y1: 0, x2: dx > 0 ? dx - 2 : dx + w + 2, y2: dy - 1 });
      lead.style.stroke = it.file.colour;
      g.appendChild(lead);
    }
    // The box behind the text catches the pointer between its letters.
    g.appendChild(sv('rect', { class: 'hit', x: dx - 1, y: dy - 7, width: w + 2, height: 13 }));
    g.appendChild(sv('text', { x: dx + 2, y: dy + 4 }, label.text));
    return g;
  }

  function scaleBar() {
    const pxPerNm = view.ppd / 60;
    const nice = [0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000];
    let nm = nice[0];
    for (const v of nice) if (v * pxPerNm <= 160) nm = v;
    const len = nm * pxPerNm;
    const g = sv('g', { class: 'scale', transform: 'translate(' + (W - len - 24) + ' ' + (H - 30) + ')' });
    g.appendChild(sv('rect', { x: 0, y: 0, width: len / 2, height: 5 }));
    const half = sv('rect', { x: len / 2, y: 0, width: len / 2, height: 5 });
    half.style.fill = '#1c2430';
    g.appendChild(half);
    const km = nm * NM_KM;
    g.appendChild(sv('text', { x: 0, y: -4 }, nm + ' NM (' + (km < 10 ? km.toFixed(2) : km.toFixed(0)) + ' km)'));
    return g;
  }
  function northArrow() {
    const g = sv('g', { class: 'north', transform: 'translate(' + (W - 28) + ' 34)' });
    g.appendChild(sv('path', { d: 'M0 -18L7 6L0 1L-7 6Z' }));
    g.appendChild(sv('text', { x: -4, y: 20 }, 'N'));
    return g;
  }

  // ---- pan and zoom
  function zoomAt(factor, x, y) {
    const lat = toLat(y), lon = toLon(x);
    view.ppd *= factor;
    clampView();
    view.lat = lat + (y - H / 2) / view.ppd;
    view.lon = lon - (x - W / 2) / (view.ppd * kx);
    clampView();
    hideTip();
    redraw();
  }
  let drag = null;
  map.addEventListener('pointerdown', (ev) => {
    if (ev.button !== 0) return;
    drag = { x: ev.clientX, y: ev.clientY, lat: view.lat, lon: view.lon, moved: false };
    map.setPointerCapture(ev.pointerId);
  });
  map.addEventListener('pointermove', (ev) => {
    if (!drag) return;
    const dx = ev.clientX - drag.x, dy = ev.clientY - drag.y;
    if (!drag.moved && Math.abs(dx) + Math.abs(dy) < 4) return;
    drag.moved = true;
    map.classList.add('dragging');
    view.lon = drag.lon - dx / (view.ppd * kx);
    view.lat = drag.lat + dy / view.ppd;
    clampView();
    hideTip();
    redraw();
  });
  map.addEventListener('pointerup', (ev) => {
    const d = drag;
    drag = null;
    map.classList.remove('dragging');
    if (d && !d.moved) {
      const it = itemAt(document.elementFromPoint(ev.clientX, ev.clientY));
      if (it) select(it, false);
    }
  });
  map.addEventListener('wheel', (ev) => {
    ev.preventDefault();
    const r = map.getBoundingClientRect();
    zoomAt(Math.pow(1.0015, -ev.deltaY), ev.clientX - r.left, ev.clientY - r.top);
  }, { passive: false });
  function mapKeys(ev) {
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    const stepPx = 80;
    let handled = true;
    switch (ev.key) {
      case 'ArrowLeft': view.lon -= stepPx / (view.ppd * kx); break;
      case 'ArrowRight': view.lon += stepPx / (view.ppd * kx); break;
      case 'ArrowUp': view.lat += stepPx / view.ppd; break;
      case 'ArrowDown': view.lat -= stepPx / view.ppd; break;
      case '+': case '=': zoomAt(1.5, W / 2, H / 2); return ev.preventDefault();
      case '-': case '_': zoomAt(1 / 1.5, W / 2, H / 2); return ev.preventDefault();
      case '0': case 'Home': fitAll(); return ev.preventDefault();
      case 'Enter': case ' ': {
        const it = itemAt(document.activeElement);
        if (it) select(it, false);
        break;
      }
      case 'Escape': hideTip(); break;
      default: handled = false;
    }
    if (handled) { ev.preventDefault(); clampView(); redraw(); }
  }
  map.addEventListener('keydown', mapKeys);
  // With nothing focused yet the keys move the map too.
  document.addEventListener('keydown', (ev) => {
    if ((ev.target === document.body || ev.target === document.documentElement) && wire.hidden) mapKeys(ev);
  });
  new ResizeObserver(() => redraw()).observe(map);

  function itemAt(node) {
    const g = node && node.closest ? node.closest('[data-item]') : null;
    return g ? items[Number(g.getAttribute('data-item'))] : null;
  }

  // ---- hover and focus: the decoded record
  const tip = $('tip');
  function fieldsTable(it) {
    const t = el('table', { class: 'fields' });
    const add = (k, v) => {
      const tr = el('tr');
      tr.appendChild(el('td', null, k));
      tr.appendChild(el('td', null, v));
      t.appendChild(tr);
    };
    add('file', it.file.raw.n);
    add('section', String(it.sec));
    add('offset', hex(it.off) + ' (' + it.len + ' bytes)');
    if (it.positioned) add('position', fmtLat(it.lat) + ' ' + fmtLon(it.lon));
    for (const [name, value, unit] of it.fields()) add(name, unit ? value + ' ' + unit : value);
    return t;
  }
  function heading(it) {
    return [it.kind, it.ident, it.name].filter((s) => s).join(' \u2014 ') || it.kind;
  }
  function showTip(it, x, y) {
    tip.replaceChildren(el('h2', null, heading(it)), fieldsTable(it));
    tip.hidden = false;
    const pane = $('map-pane').getBoundingClientRect();
    const tw = tip.offsetWidth, th = tip.offsetHeight;
    tip.style.left = Math.max(4, Math.min(x + 14, pane.width - tw - 4)) + 'px';
    tip.style.top = Math.max(4, Math.min(y + 14, pane.height - th - 4)) + 'px';
  }
  function hideTip() { tip.hidden = true; }
  map.addEventListener('pointerover', (ev) => {
    if (drag && drag.moved) return;
    const it = itemAt(ev.target);
    if (!it) return;
    const r = map.getBoundingClientRect();
    showTip(it, ev.clientX - r.left, ev.clientY - r.top);
  });
  map.addEventListener('pointerout', (ev) => { if (itemAt(ev.target)) hideTip(); });
  map.addEventListener('focusin', (ev) => {
    const it = itemAt(ev.target);
    if (it) showTip(it, toX(it.lon), toY(it.lat));
  });
  map.addEventListener('focusout', hideTip);

  // ---- the list of sections and records, drawn only where it is scrolled to
  const rows = [];
  for (const file of files) {
    const f = file.raw;
    rows.push({ type: 'file', file, text: f.n + '  (' + f.sz + ' bytes' + (f.bgl ? '' : ', not a BGL file') + ')' });
    for (const p of f.pr) rows.push({ type: 'problem', file, off: p[0], text: p[1] });
    const bySection = new Map();
    for (const it of file.items) {
      if (!bySection.has(it.sec)) bySection.set(it.sec, []);
      bySection.get(it.sec).push(it);
    }
    const secs = f.sec.length ? f.sec : [];
    const listed = new Set();
    for (const s of secs) {
      const its = bySection.get(s[0]) || [];
      rows.push({ type: 'section', file, sec: s[0], off: s[2], text: 'Section ' + s[0] + ' ' + s[1] + ' \u2014 ' + s[3] + ' bytes, ' + its.length + ' entries', its });
      listed.add(s[0]);
      for (const it of its) { it.row = rows.length; rows.push({ type: 'item', file, it }); }
    }
    for (const [sec, its] of bySection) {
      if (listed.has(sec)) continue;
      rows.push({ type: 'section', file, sec, text: 'Section ' + sec, its });
      for (const it of its) { it.row = rows.length; rows.push({ type: 'item', file, it }); }
    }
  }
  const list = $('list'), spacer = $('list-spacer');
  spacer.style.height = rows.length * ROW_H + 'px';
  function rowText(row) {
    if (row.type !== 'item') return row.text;
    const it = row.it;
    const parts = [it.kind];
    if (it.ident) parts.push(it.ident);
    if (it.name) parts.push(it.name);
    if (it.positioned) parts.push(fmtLat(it.lat) + ' ' + fmtLon(it.lon));
    return parts.join('  ');
  }
  function renderList() {
    const top = list.scrollTop, h = list.clientHeight || 400;
    const first = Math.max(0, Math.floor(top / ROW_H) - 5), last = Math.min(rows.length, Math.ceil((top + h) / ROW_H) + 5);
    const frag = document.createDocumentFragment();
    for (let i = first; i < last; i++) {
      const row = rows[i];
      const d = el('div', { class: 'row ' + row.type, 'data-row': i, role: 'option' });
      d.style.top = i * ROW_H + 'px';
      if (row.type === 'item' && row.it === selected) d.classList.add('sel');
      const off = row.type === 'item' ? row.it.off : row.off;
      if (typeof off === 'number') d.appendChild(el('span', { class: 'off' }, hex(off)));
      if (row.type === 'item' || row.type === 'file') {
        const dot = el('span', { class: 'dot' });
        dot.style.background = row.file.colour;
        d.appendChild(dot);
      }
      const text = rowText(row);
      d.appendChild(document.createTextNode(text));
      d.title = text;
      if (row.type === 'item') d.setAttribute('data-item', row.it.id);
      frag.appendChild(d);
    }
    spacer.replaceChildren(frag);
  }
  list.addEventListener('scroll', () => requestAnimationFrame(renderList));
  list.addEventListener('click', (ev) => {
    const d = ev.target.closest('.row');
    if (!d) return;
    const row = rows[Number(d.getAttribute('data-row'))];
    if (row.type === 'item') select(row.it, true);
    else if (row.type === 'section') centreOn(row.its);
    else if (row.type === 'file') centreOn(row.file.items);
  });
  list.addEventListener('keydown', (ev) => {
    if (ev.key !== 'ArrowDown' && ev.key !== 'ArrowUp') return;
    ev.preventDefault();
    const from = selected && selected.row !== undefined ? selected.row : -1;
    const dir = ev.key === 'ArrowDown' ? 1 : -1;
    for (let i = from + dir; i >= 0 && i < rows.length; i += dir) {
      if (rows[i].type === 'item') { select(rows[i].it, true); break; }
    }
  });

  function centreOn(its) {
    const pos = its.filter((it) => it.positioned);
    if (!pos.length) return;
    let n = -90, s = 90, e = -180, w = 180;
    for (const it of pos) { n = Math.max(n, it.lat); s = Math.min(s, it.lat); e = Math.max(e, it.lon); w = Math.min(w, it.lon); }
    if (pos.length === 1) { view.lat = n; view.lon = e; clampView(); redraw(); } else { fit(n, s, e, w, 60); redraw(); }
  }

  // ---- selection, both ways
  function select(it, fromList) {
    selected = it;
    const d = $('detail');
    d.replaceChildren(el('h2', null, heading(it)), fieldsTable(it));
    if (it.positioned && fromList) { view.lat = it.lat; view.lon = it.lon; clampView(); }
    if (!fromList && it.row !== undefined) {
      const y = it.row * ROW_H;
      if (y < list.scrollTop || y > list.scrollTop + list.clientHeight - ROW_H) list.scrollTop = y - list.clientHeight / 2;
    }
    renderList();
    draw();
    if (it.type === 'blk') openWire(it);
    else if (!wire.hidden) { wire.hidden = true; wblock = null; }  // the map, to show where it is
  }

  // ---- the legend
  function buildLegend() {
    const lg = $('legend');
    const present = new Set(mapItems.map((it) => it.kind));
    const order = Object.keys(KINDS).filter((k) => present.has(k));
    for (const k of present) if (!(k in KINDS)) order.push(k);
    for (const k of order) {
      const row = el('div', { 'data-legend': k });
      const s = sv('svg', { width: 18, height: 16, viewBox: '-9 -8 18 16' });
      const sh = shapeFor(k);
      sh.setAttribute('fill', '#fff'); sh.setAttribute('stroke', '#1c2430'); sh.setAttribute('stroke-width', '1.4');
      s.appendChild(sh);
      row.appendChild(s);
      row.appendChild(document.createTextNode(KINDS[k] || k));
      lg.appendChild(row);
    }
    if (files.some((f) => f.raw.hd)) {
      const row = el('div');
      const s = sv('svg', { width: 18, height: 16 });
      s.appendChild(sv('rect', { x: 2, y: 3, width: 14, height: 10, class: 'hdr-frame' }));
      row.appendChild(s);
      row.appendChild(document.createTextNode('Header bounds'));
      lg.appendChild(row);
    }
    if (!present.size) lg.appendChild(el('div', null, 'Nothing positioned in the file'));
  }

  function buildTop() {
    const ul = $('files');
    let problems = 0;
    for (const file of files) {
      const li = el('li', { 'data-file': file.index });
      const sw = el('span', { class: 'swatch' });
      sw.style.background = file.colour;
      li.appendChild(sw);
      li.appendChild(document.createTextNode(file.raw.n));
      ul.appendChild(li);
      problems += file.raw.pr.length;
    }
    const sum = $('summary');
    sum.appendChild(document.createTextNode(items.length + ' entries, ' + mapItems.length + ' on the map'));
    if (problems) {
      sum.appendChild(document.createTextNode(' \u00b7 '));
      const bad = el('button', { class: 'bad', type: 'button', title: 'Show the problems in the list' },
        problems + (problems === 1 ? ' problem' : ' problems'));
      bad.addEventListener('click', () => {
        const first = rows.findIndex((r) => r.type === 'problem');
        if (first >= 0) { list.scrollTop = first * ROW_H; renderList(); }
        showProblems();
      });
      sum.appendChild(bad);
    }
  }

  // ---- the wireframe of an area block
  const wire = $('wire'), wv = $('wire-view'), listing = $('wire-listing');
  const cam = { yaw: 0, pitch: Math.PI / 2, zoom: 1 };
  let wblock = null, wsel = -1, wgeom = null;

  // A block's details ([lines, points, polygons, problems]) sit in packed
  // chunks of the data block, unpacked the first time one of them is opened.
  const chunks = new Map();
  async function unpack(packed) {
    const bin = atob(packed);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
    return JSON.parse(await new Response(stream).text());
  }
  function details(it) {
    const key = it.file.index + ':' + it.chunk;
    if (!chunks.has(key)) {
      const packed = it.file.raw.ch[it.chunk];
      chunks.set(key, typeof packed === 'string' ? unpack(packed) : Promise.resolve([]));
    }
    return chunks.get(key).then((list) => list[it.place] || [[], [], [], []]);
  }

  function openWire(it) {
    wblock = it;
    wsel = -1;
    $('wire-title').textContent = it.kind + ' at ' + hex(it.off) + ' (' + it.file.raw.n + ')';
    $('wire-info').textContent = 'unpacking\u2026';
    wgeom = null;
    listing.replaceChildren();
    wv.replaceChildren();
    wv.removeAttribute('data-polygons');
    wire.hidden = false;
    hideTip();
    details(it).then((d) => { if (wblock === it) fillWire(it, d); },
      (e) => { if (wblock === it) $('wire-info').textContent = 'the details of this block cannot be unpacked: ' + e; });
  }
  function fillWire(it, d) {
    const [lines, points, rawPolys, problems] = d;
    const pts = [];
    for (let i = 0; i + 2 < points.length; i += 3) pts.push([points[i], points[i + 1], points[i + 2]]);
    let cx = 0, cy = 0, cz = 0;
    for (const p of pts) { cx += p[0]; cy += p[1]; cz += p[2]; }
    if (pts.length) { cx /= pts.length; cy /= pts.length; cz /= pts.length; }
    let rad = 1;
    for (const p of pts) rad = Math.max(rad, Math.hypot(p[0] - cx, p[1] - cy, p[2] - cz));
    const polys = rawPolys.map((p) => ({ off: p[0], idx: p.slice(1).filter((i) => i >= 0 && i < pts.length) }));
    wgeom = { pts, polys, centre: [cx, cy, cz], rad };
    $('wire-info').textContent = pts.length + ' points, ' + polys.length + ' polygons';
    const byOff = new Map();
    polys.forEach((p, i) => byOff.set(p.off, i));
    const frag = document.createDocumentFragment();
    let off = 0;
    for (const line of lines) {
      off += line[0];
      const len = line[1];
      const li = el('li', { 'data-off': off });
      const hasPoly = byOff.has(off) && len > 0;
      if (hasPoly) { li.classList.add('poly'); li.setAttribute('data-poly', byOff.get(off)); }
      if (line[4]) li.classList.add('raw');
      li.appendChild(document.createTextNode(off.toString(16).toUpperCase().padStart(5, '0') + '  ' + line[2]));
      if (line[3]) li.appendChild(el('span', { class: 'c' }, '  ; ' + line[3]));
      frag.appendChild(li);
      off += len;
    }
    for (const p of problems) frag.appendChild(el('li', { class: 'problem' }, hex(p[0]) + '  ' + p[1]));
    listing.replaceChildren(frag);
    setView('3d');
  }
  function closeWire() { wire.hidden = true; wblock = null; map.focus(); }
  function setView(v) {
    cam.zoom = 1;
    if (v === '3d') { cam.yaw = Math.PI / 6; cam.pitch = Math.PI / 6; }
    if (v === 'plan') { cam.yaw = 0; cam.pitch = Math.PI / 2; }
    if (v === 'front') { cam.yaw = 0; cam.pitch = 0; }
    if (v === 'side') { cam.yaw = Math.PI / 2; cam.pitch = 0; }
    drawWire();
  }
  // x east, y up, z north; turned about the vertical axis, then tilted.
  function project(p, s, ox, oy) {
    const [cx, cy, cz] = wgeom.centre;
    const x = p[0] - cx, y = p[1] - cy, z = p[2] - cz;
    const cyw = Math.cos(cam.yaw), syw = Math.sin(cam.yaw), cp = Math.cos(cam.pitch), sp = Math.sin(cam.pitch);
    const x1 = x * cyw - z * syw, z1 = x * syw + z * cyw;
    const y2 = y * cp + z1 * sp;
    return [ox + x1 * s, oy - y2 * s];
  }
  function drawWire() {
    if (!wblock || !wgeom) return;
    const r = wv.getBoundingClientRect();
    const w = r.width || 400, h = r.height || 300;
    wv.setAttribute('viewBox', '0 0 ' + w + ' ' + h);
    const frag = document.createDocumentFragment();
    const { pts, polys, rad } = wgeom;
    if (!pts.length) {
      frag.appendChild(sv('text', { class: 'wmsg', x: w / 2, y: h / 2, 'text-anchor': 'middle' }, 'no geometry in this block'));
      wv.setAttribute('data-polygons', '0');
      wv.replaceChildren(frag);
      return;
    }
    const s = cam.zoom * 0.42 * Math.min(w, h) / rad, ox = w / 2, oy = h / 2;
    const scr = pts.map((p) => project(p, s, ox, oy));
    polys.forEach((p, i) => {
      if (p.idx.length < 2) return;
      const points = p.idx.map((k) => scr[k][0].toFixed(1) + ',' + scr[k][1].toFixed(1)).join(' ');
      const poly = sv('polygon', { class: 'wpoly' + (i === wsel ? ' hl' : ''), points, 'data-poly': i, 'data-off': p.off });
      if (i === wsel) poly.setAttribute('aria-current', 'true');
      poly.appendChild(sv('title', null, 'polygon ' + (i + 1) + ' at ' + hex(p.off) + ': points ' + p.idx.join(' ')));
      frag.appendChild(poly);
    });
    if ($('wire-normals').checked) {
      for (const p of polys) {
        if (p.idx.length < 3) continue;
        let nx = 0, ny = 0, nz = 0, mx = 0, my = 0, mz = 0;
        for (let j = 0; j < p.idx.length; j++) {
          const a = pts[p.idx[j]], b = pts[p.idx[(j + 1) % p.idx.length]];
          nx += (a[1] - b[1]) * (a[2] + b[2]); ny += (a[2] - b[2]) * (a[0] + b[0]); nz += (a[0] - b[0]) * (a[1] + b[1]);
          mx += a[0]; my += a[1]; mz += a[2];
        }
        const l = Math.hypot(nx, ny, nz);
        if (!l) continue;
        const k = p.idx.length, len = rad * 0.15 / l;
        const m = [mx / k, my / k, mz / k];
        const a = project(m, s, ox, oy), b = project([m[0] + nx * len, m[1] + ny * len, m[2] + nz * len], s, ox, oy);
        frag.appendChild(sv('line', { class: 'wnorm', x1: a[0], y1: a[1], x2: b[0], y2: b[1] }));
      }
    }
    for (const q of scr) frag.appendChild(sv('circle', { class: 'wpt', cx: q[0], cy: q[1], r: 2 }));
    const axes = [[[rad * 0.3, 0, 0], '#d1491f', 'E'], [[0, rad * 0.3, 0], '#2a9d3c', 'up'], [[0, 0, rad * 0.3], '#1f6fd1', 'N']];
    const o = project(wgeom.centre, s, 40, h - 40);
    for (const [v, c, name] of axes) {
      // The axes keep a length of 30 px whatever the zoom.
      const e = project([wgeom.centre[0] + v[0], wgeom.centre[1] + v[1], wgeom.centre[2] + v[2]], 100 / rad, 40, h - 40);
      const line = sv('line', { class: 'waxis', x1: o[0], y1: o[1], x2: e[0], y2: e[1] });
      line.style.stroke = c;
      frag.appendChild(line);
      frag.appendChild(sv('text', { x: e[0] + 2, y: e[1] - 2, 'font-size': 10, fill: c }, name));
    }
    if (!polys.length) frag.appendChild(sv('text', { class: 'wmsg', x: w / 2, y: 24, 'text-anchor': 'middle' }, 'points only, no polygons'));
    wv.setAttribute('data-polygons', String(polys.length));
    wv.replaceChildren(frag);
  }
  function selectPoly(i) {
    wsel = i;
    for (const li of listing.querySelectorAll('li.sel')) { li.classList.remove('sel'); li.removeAttribute('aria-current'); }
    const li = listing.querySelector('li[data-poly="' + i + '"]');
    if (li) { li.classList.add('sel'); li.setAttribute('aria-current', 'true'); li.scrollIntoView({ block: 'nearest' }); }
    drawWire();
  }
  listing.addEventListener('click', (ev) => {
    const li = ev.target.closest('li');
    if (!li) return;
    for (const o of listing.querySelectorAll('li.sel')) { o.classList.remove('sel'); o.removeAttribute('aria-current'); }
    li.classList.add('sel');
    li.setAttribute('aria-current', 'true');
    wsel = li.hasAttribute('data-poly') ? Number(li.getAttribute('data-poly')) : -1;
    drawWire();
  });
  let wdrag = null;
  wv.addEventListener('pointerdown', (ev) => {
    wdrag = { x: ev.clientX, y: ev.clientY, yaw: cam.yaw, pitch: cam.pitch, moved: false };
    wv.setPointerCapture(ev.pointerId);
  });
  wv.addEventListener('pointermove', (ev) => {
    if (!wdrag) return;
    const dx = ev.clientX - wdrag.x, dy = ev.clientY - wdrag.y;
    if (Math.abs(dx) + Math.abs(dy) > 3) wdrag.moved = true;
    cam.yaw = wdrag.yaw + dx * 0.01;
    cam.pitch = Math.max(-Math.PI / 2, Math.min(Math.PI / 2, wdrag.pitch + dy * 0.01));
    drawWire();
  });
  wv.addEventListener('pointerup', (ev) => {
    const d = wdrag;
    wdrag = null;
    if (d && !d.moved) {
      const t = document.elementFromPoint(ev.clientX, ev.clientY);
      if (t && t.hasAttribute('data-poly')) selectPoly(Number(t.getAttribute('data-poly')));
    }
  });
  wv.addEventListener('wheel', (ev) => {
    ev.preventDefault();
    cam.zoom = Math.max(0.05, Math.min(50, cam.zoom * Math.pow(1.0015, -ev.deltaY)));
    drawWire();
  }, { passive: false });
  wv.addEventListener('keydown', (ev) => {
    const k = { ArrowLeft: [-0.1, 0], ArrowRight: [0.1, 0], ArrowUp: [0, -0.1], ArrowDown: [0, 0.1] }[ev.key];
    if (k) { cam.yaw += k[0]; cam.pitch = Math.max(-Math.PI / 2, Math.min(Math.PI / 2, cam.pitch + k[1])); }
    else if (ev.key === '+' || ev.key === '=') cam.zoom *= 1.25;
    else if (ev.key === '-') cam.zoom /= 1.25;
    else return;
    ev.preventDefault();
    drawWire();
  });
  for (const b of wire.querySelectorAll('[data-view]')) b.addEventListener('click', () => setView(b.getAttribute('data-view')));
  $('wire-normals').addEventListener('change', drawWire);
  $('wire-close').addEventListener('click', closeWire);
  wire.addEventListener('keydown', (ev) => { if (ev.key === 'Escape') closeWire(); });
  new ResizeObserver(() => drawWire()).observe(wv);

  // The pane under the list starts with the problems of the files, written
  // out whole, or with a word on how to use the page.
  const PROBLEMS_SHOWN = 200;
  function showProblems() {
    const d = $('detail');
    const all = [];
    for (const file of files) for (const p of file.raw.pr) all.push([file, p]);
    if (!all.length) {
      d.replaceChildren(el('p', { class: 'hint' }, 'Point at a symbol or a row to see its record; select an area block to see its wireframe.'));
      return;
    }
    const ul = el('ul', { class: 'problems' });
    for (const [file, p] of all.slice(0, PROBLEMS_SHOWN)) {
      const li = el('li');
      if (files.length > 1) li.appendChild(el('span', { class: 'pfile' }, file.raw.n + ' '));
      li.appendChild(el('span', { class: 'off' }, hex(p[0])));
      li.appendChild(document.createTextNode(' ' + p[1]));
      ul.appendChild(li);
    }
    if (all.length > PROBLEMS_SHOWN) ul.appendChild(el('li', null, '\u2026 and ' + (all.length - PROBLEMS_SHOWN) + ' more in the list above'));
    d.replaceChildren(el('h2', { class: 'bad' }, all.length === 1 ? '1 problem' : all.length + ' problems'), ul);
  }

  buildTop();
  buildLegend();
  showProblems();
  renderList();
  fit(ext.n, ext.s, ext.e, ext.w, 40);
  draw();
  document.body.setAttribute('data-ready', 'true');
})();
