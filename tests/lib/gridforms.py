"""A grid page's forms as a browser fills them in, for the scripts that walk pages by hand (tests
and benchmarks): each form's fields and image buttons, the query that pressing a button sends, and
the sort button of a column."""
import html.parser
import re
import urllib.parse


class Forms(html.parser.HTMLParser):
    """The fields of each form of a page, as a browser sends them (hidden, text, selected)."""

    def __init__(self):
        super().__init__()
        self.forms, self.current, self.select = [], None, None

    def handle_starttag(self, tag, attrs):
        a = {k.lower(): (v or "") for k, v in attrs}
        if tag == "form":
            self.current = {"action": a.get("action", ""), "fields": [], "buttons": set()}
            self.forms.append(self.current)
        elif self.current is None:
            return
        elif tag == "input":
            kind = a.get("type", "text").lower()
            if kind in ("hidden", "text"):
                self.current["fields"].append([a.get("name", ""), a.get("value", "")])
            elif kind == "image":
                self.current["buttons"].add(a.get("name", ""))
        elif tag == "select":
            self.select = [a.get("name", ""), None]
            self.current["fields"].append(self.select)
        elif tag == "option" and self.select is not None:
            if self.select[1] is None or "selected" in a:
                self.select[1] = a.get("value", "")

    def handle_endtag(self, tag):
        if tag == "form":
            self.current = None
        elif tag == "select":
            self.select = None


def press(body, button, change=None, grid=None):
    """The query string (no "?") of pressing BUTTON in the first form that has it (one of GRID's
    forms, whose action ends in "#GRID", when GRID is given), with the fields named in CHANGE set
    to its values."""
    p = Forms()
    p.feed(body)
    for form in p.forms:
        if (grid is None or form["action"].endswith("#" + grid)) and button in form["buttons"]:
            fields = [(n, (change or {}).get(n, v)) for n, v in form["fields"] if n]
            return urllib.parse.urlencode(fields + [(button + ".x", "1"), (button + ".y", "1")])
    raise SystemExit(f"FAIL: no form{' of ' + grid if grid else ''} has the button {button}")


def sort_button(body, column):
    """GSortASC_n of the column captioned COLUMN."""
    m = re.search(r"&nbsp;" + re.escape(column) + r"&nbsp;&nbsp;</TD>.{0,400}?NAME=\"GSortASC_(\d+)\"", body, re.S)
    if not m:
        raise SystemExit(f"FAIL: no sort button for {column}")
    return "GSortASC_" + m.group(1)
