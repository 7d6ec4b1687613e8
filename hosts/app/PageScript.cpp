// The grid page's script: paging fields that apply on change and keys for the current record.
#include "hosts/app/PageScript.h"

#include <string_view>

namespace vx::host {

namespace {

// Plain ES5, no framework. Controls are found by their form (field.form), not inside the form
// element: a form opened inside a table row is closed at once by the parser, and its controls
// still belong to it; a field the script adds names its form by id for the same reason.
constexpr const char kScript[] = R"(<SCRIPT>
(function () {
  'use strict';
  var sending = false;
  function controls(form, selector) {
    return Array.prototype.filter.call(document.querySelectorAll(selector), function (e) {
      return e.form === form;
    });
  }
  // The click's fields go after the form's last control: the grid reads the fields in their
  // order, and a form's fields belong to the grid whose state block comes before them.
  function press(form, name) {
    sending = true;
    var all = controls(form, 'input, select, textarea, button');
    var last = all[all.length - 1];
    if (!form.id) form.id = 'vxgrid-form-' + Array.prototype.indexOf.call(document.forms, form);
    ['y', 'x'].forEach(function (axis) {
      var field = document.createElement('input');
      field.type = 'hidden';
      field.name = name + '.' + axis;
      field.value = '1';
      field.setAttribute('form', form.id);
      field.setAttribute('data-vxgrid-pressed', '');
      last.parentNode.insertBefore(field, last.nextSibling);
    });
    form.submit();
  }
  document.addEventListener('submit', function () { sending = true; }, true);
  window.addEventListener('pageshow', function () {
    sending = false;
    Array.prototype.forEach.call(document.querySelectorAll('[data-vxgrid-pressed]'), function (e) {
      e.parentNode.removeChild(e);
    });
  });
  var paging = 'select[name="GPage"], input[type="text"][name="GPage"], input[type="text"][name="GRPP"]';
  Array.prototype.forEach.call(document.querySelectorAll(paging), function (field) {
    if (!field.form || !controls(field.form, 'input[type="image"][name="GOK"]').length) return;
    field.addEventListener('change', function () {
      // After the events of this moment: a submission they start (Enter, a click on GO) goes alone.
      setTimeout(function () { if (!sending) press(field.form, 'GOK'); }, 0);
    });
  });
  function recordButtons(form) {
    return controls(form, 'input[type="image"][name^="GRecNo"]');
  }
  function dataForm() {
    for (var i = 0; i < document.forms.length; i++) {
      var form = document.forms[i];
      if (/_TABLE$/.test(form.name) && recordButtons(form).length) return form;
    }
    return null;
  }
  document.addEventListener('keydown', function (e) {
    if (sending || e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey) return;
    var t = e.target;
    var onButton = t.tagName === 'INPUT' && t.type === 'image' && /^GRecNo/.test(t.name);
    if (t !== document.body && t !== document.documentElement && !onButton) return;
    if (e.key !== 'j' && e.key !== 'k' && (e.key !== 'Enter' || onButton)) return;
    var form = dataForm();
    if (!form) return;
    var buttons = recordButtons(form);
    var at = -1;
    for (var i = 0; i < buttons.length; i++) if (/GCurrent\.gif$/i.test(buttons[i].src)) at = i;
    if (e.key === 'Enter') {
      if (at < 0) return;
      var record = buttons[at].name.slice(6);
      var cells = controls(form, '[name^="GCELL_' + record + '_"]').filter(function (c) {
        return c.type !== 'hidden' && !c.disabled && c.offsetParent !== null;
      });
      if (!cells.length) return;
      e.preventDefault();
      cells[0].focus();
      if (cells[0].select) cells[0].select();
      return;
    }
    var to = at < 0 ? 0 : e.key === 'j' ? at + 1 : at - 1;
    if (to < 0 || to >= buttons.length) return;
    e.preventDefault();
    press(form, buttons[to].name);
  });
})();
</SCRIPT>
)";

// Copies Text piece by piece, each LF becoming CR LF, because the page around the script ends its
// lines that way. It expects bare LFs: a CR LF already in Text would come out as CR CR LF. Empty
// text gives an empty string.
std::string WithLineEnds(std::string_view Text) {
    std::string out;
    // Each line grows by one byte, so a sixteenth more is enough while lines average 16 bytes or
    // longer: 1600 bytes leave room for 100 line ends. Shorter lines cost a reallocation, not
    // correctness.
    out.reserve(Text.size() + Text.size() / 16);
    // The loop header has no step because from moves at the end of the body. Text that ends with
    // LF leaves from equal to the size, so no empty last piece follows.
    for (std::size_t from = 0; from < Text.size();) {
        const std::size_t end = Text.find('\n', from);
        // The rest has no LF and is copied without adding a line end. Going on with npos would
        // wrap end + 1 to 0 and start the text over without end.
        if (end == std::string_view::npos) {
            out.append(Text.substr(from));
            break;
        }
        // The LF itself is left out of the piece, and a blank line gives an empty piece plus CR
        // LF. For "a\n\nb" the pairs of from and end are 0 and 1, then 2 and 2, then from 3 finds
        // no LF and "b" is copied.
        out.append(Text.substr(from, end - from)).append("\r\n");
        from = end + 1;
    }
    return out;
}

}  // namespace

// The text is converted on the first call and kept until the program ends, so callers may hold on
// to the reference. Initialization of a local static runs once even when several threads make the
// first call together.
const std::string& PageScript() {
    // The array reaches the string_view as a pointer, so its length is taken up to the first NUL;
    // the script must not contain one. The literal ends with a newline after its closing tag, so
    // whatever the page writes next starts on a line of its own.
    static const std::string script = WithLineEnds(kScript);
    return script;
}

}  // namespace vx::host
