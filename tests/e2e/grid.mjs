// Reading a grid off the page and using its controls as a person would: real mouse clicks on
// the image buttons (a click at 0,0 means "Enter pressed" to the grid, not a click).
//
// A page holds the master grid Grid1 and, inside it, the detail grid Grid2. Their forms are
// told apart by name (GRID_SELECTORS: vertical toolbar and captions; GRID_TABLE: rows) and, for
// the toolbars (every grid's are named TOOLBARTOP and TOOLBARBOTTOM), by the grid whose state
// block comes last in the form.

// In the page: the controls of one grid, by the part of the grid they belong to.
function controlsOf(grid, part) {
  const ownerOf = (form) => {
    const names = [...form.elements].filter((e) => e.name === 'GName');  // hidden fields are listed
    return names.length ? names[names.length - 1].value : '';
  };
  const forms = [...document.forms].filter((f) => {
    if (part === 'toolbar') return f.name === 'TOOLBARTOP' && ownerOf(f) === grid;
    return f.name === `${grid}_${part === 'captions' ? 'SELECTORS' : 'TABLE'}`;
  });
  // form.elements leaves image buttons out, so every control is asked for its form.
  return [...document.querySelectorAll('input, select, textarea')].filter((e) => forms.includes(e.form));
}

// The grid as data: captions with their column numbers, the rows' cell texts (row number
// first), the current record's row, the page box and the page count.
export async function readGrid(page, grid) {
  return page.evaluate(({ grid, controlsSrc }) => {
    const controlsOf = eval(`(${controlsSrc})`);
    // The header row starts with the vertical toolbar cell (it spans the data rows), which
    // holds the grid's hidden state block; the data rows follow it.
    const stateField = controlsOf(grid, 'captions').find((e) => e.name === 'GName');
    const toolbarCell = stateField ? stateField.closest('td[rowspan]') : null;
    const headerRow = toolbarCell ? toolbarCell.parentElement : null;
    const rows = [];
    const captions = [];
    let current = -1;
    if (headerRow) {
      for (const td of headerRow.children) {
        if (td.hasAttribute('rowspan')) continue;  // the vertical toolbar
        const sort = td.querySelector('input[name^="GSortASC_"]');
        const sel = td.querySelector('input[name="GSel"]');
        const col = sort ? Number(sort.name.slice(9)) : sel ? Number(sel.value) : -1;
        // The sort buttons' table holds a key's priority when the grid sorts by several columns:
        // the caption's text is the rest.
        const named = td.cloneNode(true);
        named.querySelector('input[name^="GSortASC_"]')?.closest('table')?.remove();
        const priority = sort?.closest('table')?.querySelector('b');
        captions.push({ text: named.textContent.replace(/\s+/g, ' ').trim(), col, ascActive: !!sort && /GAscA\.gif$/.test(sort.src),
          descActive: !!td.querySelector('input[name^="GSortDESC_"][src$="GDescA.gif"]'),
          priority: priority ? Number(priority.textContent) : null });
      }
      for (let tr = headerRow.nextElementSibling; tr; tr = tr.nextElementSibling) {
        if (tr.tagName !== 'TR') continue;  // the data form's empty element sits between the rows
        if (tr.querySelector('input[name^="GFilter_"], input[name="GSearch"]')) continue;  // the filter rows
        const cells = [...tr.children].map((td) => td.textContent.replace(/\s+/g, ' ').trim());
        if (tr.querySelector('input[name^="GRecNo"][src$="GCurrent.gif"]')) current = rows.length;
        rows.push(cells);
      }
    }
    // The toolbar form also carries the other grid's state in hidden fields of the same names.
    const toolbar = controlsOf(grid, 'toolbar').filter((e) => e.type !== 'hidden');
    const pageBox = toolbar.find((e) => e.name === 'GPage');
    const of = toolbar.find((e) => e.name === 'GOf');
    const rpp = toolbar.find((e) => e.name === 'GRPP');
    return {
      captions,
      rows,
      current,
      page: pageBox ? pageBox.value : null,
      pages: of ? Number(of.value) : null,
      rowsPerPage: rpp ? Number(rpp.value) : null,
    };
  }, { grid, controlsSrc: controlsOf.toString() });
}

// The cells of one column, by caption.
export function column(state, caption) {
  const i = state.captions.findIndex((c) => c.text === caption);
  if (i < 0) throw new Error(`no column ${caption} in ${state.captions.map((c) => c.text).join(', ')}`);
  return state.rows.map((r) => r[i]);
}

export function columnNumber(state, caption) {
  const c = state.captions.find((x) => x.text === caption);
  if (!c) throw new Error(`no column ${caption}`);
  return c.col;
}

// Clicks the control named Name of Grid's Part ('toolbar', 'captions' or 'rows') with the
// mouse and waits for the page that the click posts.
export async function click(page, grid, part, name) {
  const found = await page.evaluate(({ grid, part, name, controlsSrc }) => {
    const controlsOf = eval(`(${controlsSrc})`);
    document.querySelectorAll('[data-e2e]').forEach((e) => e.removeAttribute('data-e2e'));
    // An edit page's invisible update button (the one Enter presses) is not for the mouse.
    const target = controlsOf(grid, part).find((e) => e.name === name && e.type !== 'hidden' &&
      (e.type !== 'image' || e.offsetWidth > 0));
    if (!target) return false;
    target.setAttribute('data-e2e', 'target');
    return true;
  }, { grid, part, name, controlsSrc: controlsOf.toString() });
  if (!found) throw new Error(`${grid} has no ${name} in its ${part}`);
  const target = page.locator('[data-e2e="target"]');
  if (await target.evaluate((e) => e.type === 'checkbox')) {
    await target.click();
    return;
  }
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), target.click()]);
}

// Puts a value into a toolbar control of Grid without posting: set as a script sets it, with no
// change event, so that the page's own script (which applies the paging fields on change) stays
// out of it and the test's next click is what posts.
export async function setToolbarValue(page, grid, name, value) {
  const found = await page.evaluate(({ grid, name, value, controlsSrc }) => {
    const controlsOf = eval(`(${controlsSrc})`);
    const field = controlsOf(grid, 'toolbar').find((e) => e.name === name && e.type !== 'hidden');
    if (!field) return false;
    field.value = String(value);
    return field.value === String(value);
  }, { grid, name, value, controlsSrc: controlsOf.toString() });
  if (!found) throw new Error(`${grid} has no toolbar field ${name} that takes ${value}`);
}

// The toolbar control Name of Grid, marked for a locator (to use it as a person does).
export async function toolbarField(page, grid, name) {
  await page.evaluate(({ grid, name, controlsSrc }) => {
    const controlsOf = eval(`(${controlsSrc})`);
    document.querySelectorAll('[data-e2e]').forEach((e) => e.removeAttribute('data-e2e'));
    controlsOf(grid, 'toolbar').find((e) => e.name === name && e.type !== 'hidden').setAttribute('data-e2e', 'field');
  }, { grid, name, controlsSrc: controlsOf.toString() });
  return page.locator('[data-e2e="field"]');
}
