/*
** Reading panel resource files and language files into records (formats in
** uirformat.h), and writing the constants header of a resource file. No Qt
** here: tools/uirgen compiles this file too. Numbers are parsed in the C
** locale; every malformed number or missing field is an error naming the
** element, never a silent zero.
*/
#include "platform/ui/uirformat.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <sstream>

#include "platform/ui/ui.h"

// Turns resource XML into UirFile records and tab-separated language text into LwlEntry records,
// and turns a UirFile back into a header of #define lines. ParseUirText checks the root and hands
// each panel to ParsePanel, which hands each control to ParseControl; each menu bar goes to
// ParseMenuNodes, which recurses through menus and submenus. Every helper returns false with
// *error set, and outer callers prefix context. Control ids are numbered per panel and menu node
// ids per bar from 2, and UirConstantsHeader writes those same ids and prefixed constants.
// UirShortcutKey both validates shortcuts during parsing and encodes them.
static bool ParseIntText(const std::string &s, int *out)
{
    // Blanks are trimmed at both ends, then one optional minus and an optional 0x prefix may
    // precede the digits, so " -0x10 " gives -16.
    const char *b = s.data(), *e = s.data() + s.size();
    while (b < e && isspace((unsigned char)*b)) b++;
    while (e > b && isspace((unsigned char)e[-1])) e--;
    int base = 10;
    bool neg = false;
    if (b < e && *b == '-') { neg = true; b++; }
    // A leading plus is refused as well, so "+5" fails.
    if (b < e && (*b == '-' || *b == '+')) return false;   /* from_chars would take a second sign */
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) { base = 16; b += 2; }
    long v = 0;
    auto r = std::from_chars(b, e, v, base);
    // Empty digits, a bad digit, trailing text or a magnitude above 0x7FFFFFFF all fail; the cap
    // keeps the negation in range, so the smallest result is -2147483647.
    if (b == e || r.ec != std::errc() || r.ptr != e || v > 0x7FFFFFFFL) return false;
    *out = (int)(neg ? -v : v);
    return true;
}

// Names an element in error messages by its constant, or failing that its text, as in <control
// constant="OK">.
static std::string Where(const pugi::xml_node &n)
{
    std::string s = "<" + std::string(n.name());
    if (n.attribute("constant")) s += " constant=\"" + std::string(n.attribute("constant").value()) + "\"";
    else if (n.attribute("text")) s += " text=\"" + std::string(n.attribute("text").value()) + "\"";
    return s + ">";
}

/* Reads an optional int attribute; false (with *error) when present but not a number. */
static bool IntAttr(const pugi::xml_node &n, const char *name, int *out, std::string *error)
{
    // An absent attribute leaves *out unchanged, which is how ParseControl keeps nextId as the
    // default id.
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return true;
    if (!ParseIntText(a.value(), out)) {
        *error = Where(n) + ": attribute " + name + "=\"" + a.value() + "\" is not a whole number";
        return false;
    }
    return true;
}

// Constants become #define names in the generated header, so they must look like C identifiers:
// "OK_2" passes, while "2OK" and "" fail.
static bool ValidConstant(const std::string &c)
{
    if (c.empty() || isdigit((unsigned char)c[0])) return false;
    return std::all_of(c.begin(), c.end(), [](char ch) { return isalnum((unsigned char)ch) || ch == '_'; });
}

static const std::set<std::string> &ControlKinds()
{
    // The set is built once, on first use.
    static const std::set<std::string> kinds = {
        "numeric", "string", "textmsg", "textbox", "command", "toggle", "checkbox", "radio",
        "ring", "picturering", "listbox", "checklist", "table", "tree", "canvas", "picture",
        "vslide", "hslide", "dial", "decoration", "timer", "graph", "tab"};
    return kinds;
}

static bool ParseControl(const pugi::xml_node &n, int nextId, UirControl *c, std::string *error)
{
    // The id is nextId unless the element gives one.
    c->id = nextId;
    if (!IntAttr(n, "id", &c->id, error) || !IntAttr(n, "top", &c->top, error) ||
        !IntAttr(n, "left", &c->left, error) || !IntAttr(n, "width", &c->width, error) ||
        !IntAttr(n, "height", &c->height, error))
        return false;
    c->constant = n.attribute("constant").value();
    c->kind = n.attribute("kind").value();
    c->label = n.attribute("label").value();
    c->callback = n.attribute("callback").value();
    if (!ValidConstant(c->constant)) {
        *error = Where(n) + ": missing or invalid constant";
        return false;
    }
    if (!ControlKinds().count(c->kind)) {
        *error = Where(n) + ": unknown control kind \"" + c->kind + "\"";
        return false;
    }
    if (c->id <= 0) {
        *error = Where(n) + ": control ids start at 1";
        return false;
    }
    static const std::set<std::string> known = {"id", "constant", "kind", "label", "callback",
                                                "top", "left", "width", "height"};
    // Every attribute not consumed here goes into attrs unchecked. ApplyControlAttrs interprets
    // them at load time, so an unknown name fails there, not here.
    for (pugi::xml_attribute a : n.attributes())
        if (!known.count(a.name())) c->attrs[a.name()] = a.value();
    // Children may be item and column elements; text and comment nodes are skipped, and any other
    // element is an error.
    for (pugi::xml_node ch : n.children()) {
        std::string tag = ch.name();
        if (tag == "item") {
            // pugixml returns an empty value for an absent attribute, so missing item fields
            // become empty strings.
            c->items.push_back({ch.attribute("label").value(), ch.attribute("value").value(),
                                ch.attribute("image").value()});
        } else if (tag == "column") {
            UirColumn col;
            col.label = ch.attribute("label").value();
            if (!IntAttr(ch, "width", &col.width, error)) return false;
            // Without a type attribute the column keeps UirColumn's default type, which must still
            // pass the check below.
            if (ch.attribute("type")) col.type = ch.attribute("type").value();
            if (col.type != "string" && col.type != "numeric" && col.type != "ring" && col.type != "button") {
                *error = Where(n) + ": column type \"" + col.type + "\" is not string, numeric, ring or button";
                return false;
            }
            c->columns.push_back(col);
        } else if (ch.type() == pugi::node_element) {
            *error = Where(n) + ": unexpected <" + tag + ">";
            return false;
        }
    }
    return true;
}

static bool ParsePanel(const pugi::xml_node &n, UirPanel *p, std::string *error)
{
    // Panel id and geometry are read as for controls, but the id has no automatic value.
    if (!IntAttr(n, "id", &p->id, error) || !IntAttr(n, "top", &p->top, error) ||
        !IntAttr(n, "left", &p->left, error) || !IntAttr(n, "width", &p->width, error) ||
        !IntAttr(n, "height", &p->height, error))
        return false;
    p->constant = n.attribute("constant").value();
    p->title = n.attribute("title").value();
    p->callback = n.attribute("callback").value();
    p->menuBar = n.attribute("menubar").value();
    if (p->id <= 0 || !ValidConstant(p->constant)) {
        *error = Where(n) + ": a panel needs an id above 0 and a constant";
        return false;
    }
    static const std::set<std::string> known = {"id", "constant", "title", "callback", "menubar",
                                                "top", "left", "width", "height"};
    for (pugi::xml_attribute a : n.attributes())
        if (!known.count(a.name())) p->attrs[a.name()] = a.value();
    // Controls without an id are numbered after the highest id seen so far. Ids absent, 5, absent
    // give 1, 5, 6, while absent then id=1 gives 1 twice and fails the duplicate check.
    int nextId = 1;
    std::set<int> ids;
    std::set<std::string> names;
    // Only control children are read; other elements under a panel are passed over.
    for (pugi::xml_node ch : n.children("control")) {
        UirControl c;
        if (!ParseControl(ch, nextId, &c, error)) {
            *error = "panel " + p->constant + ": " + *error;
            return false;
        }
        // Ids and constants must each be unique within the panel, since both become #define values
        // in the header.
        if (!ids.insert(c.id).second || !names.insert(c.constant).second) {
            *error = "panel " + p->constant + ": control id " + std::to_string(c.id) + " or constant " +
                     c.constant + " used twice";
            return false;
        }
        nextId = std::max(nextId, c.id + 1);
        p->controls.push_back(std::move(c));
    }
    return true;
}

// Appends the element children of parent as menu nodes, numbered depth-first from *nextId in
// document order. prefix builds the header constant, and local builds the name without the bar's
// prefix. In bar MAINMENU, menu FILE holding item OPEN gives FILE id 2, MAINMENU_FILE and FILE,
// then OPEN id 3, MAINMENU_FILE_OPEN and FILE_OPEN.
static bool ParseMenuNodes(const pugi::xml_node &parent, const std::string &prefix, const std::string &local,
                           int *nextId, std::vector<UirMenuNode> *out, std::string *error)
{
    for (pugi::xml_node n : parent.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string tag = n.name();
        UirMenuNode node;
        // A menu element is allowed only directly under menubar; menus and submenus hold only
        // items and separators.
        if (tag == "separator") node.kind = UirMenuNode::SEPARATOR;
        else if (tag == "item") node.kind = UirMenuNode::ITEM;
        else if (tag == "menu" && parent.name() == std::string("menubar")) node.kind = UirMenuNode::MENU;
        else {
            *error = Where(n) + ": unexpected in " + Where(parent);
            return false;
        }
        // The id is taken even for nodes without a constant, so unnamed nodes still shift the
        // numbers of later nodes.
        node.id = (*nextId)++;
        std::string c = n.attribute("constant").value();
        // A node without a constant gets no header name, and its children keep the enclosing
        // prefix.
        if (!c.empty()) {
            if (!ValidConstant(c)) {
                *error = Where(n) + ": invalid constant";
                return false;
            }
            node.localName = local.empty() ? c : local + "_" + c;
            node.constant = prefix + "_" + c;
        }
        node.text = n.attribute("text").value();
        node.callback = n.attribute("callback").value();
        node.shortcut = n.attribute("shortcut").value();
        // A missing dimmed or checked attribute counts as false.
        node.dimmed = n.attribute("dimmed").as_int() != 0;
        node.checked = n.attribute("checked").as_int() != 0;
        // UirShortcutKey returns 0 for text it cannot encode, which rejects the file.
        if (!node.shortcut.empty() && UirShortcutKey(node.shortcut) == 0) {
            *error = Where(n) + ": shortcut \"" + node.shortcut + "\" not understood";
            return false;
        }
        if (node.kind == UirMenuNode::MENU) {
            if (!ParseMenuNodes(n, node.constant.empty() ? prefix : node.constant, node.localName, nextId,
                                &node.children, error))
                return false;
        } else if (node.kind == UirMenuNode::ITEM) {
            // Only the first submenu of an item is read. It becomes the item's single SUBMENU
            // child and takes its id before the entries inside it; for item OPEN it is named
            // MAINMENU_FILE_OPEN_SUBMENU, and its entries continue from OPEN's constant.
            pugi::xml_node sub = n.child("submenu");
            if (sub) {
                UirMenuNode s;
                s.kind = UirMenuNode::SUBMENU;
                s.id = (*nextId)++;
                if (!node.constant.empty()) {
                    s.constant = node.constant + "_SUBMENU";
                    s.localName = node.localName + "_SUBMENU";
                }
                pugi::xml_node fake = sub;
                if (!ParseMenuNodes(fake, node.constant.empty() ? prefix : node.constant, node.localName,
                                    nextId, &s.children, error))
                    return false;
                node.children.push_back(std::move(s));
            }
        }
        out->push_back(std::move(node));
    }
    return true;
}

// Replaces *out only after the whole file parses and every panel's menubar reference resolves, so
// *out is unchanged on failure.
bool ParseUirText(const std::string &text, UirFile *out, std::string *error)
{
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        int line = 1 + (int)std::count(text.begin(), text.begin() + std::min<size_t>(r.offset, text.size()), '\n');
        *error = "XML error at line " + std::to_string(line) + ": " + r.description();
        return false;
    }
    pugi::xml_node root = doc.child("uir");
    if (!root) {
        *error = "no <uir> root element";
        return false;
    }
    UirFile f;
    std::set<int> panelIds;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string tag = n.name();
        if (tag == "panel") {
            UirPanel p;
            if (!ParsePanel(n, &p, error)) return false;
            // Panel ids must be unique across the file because BuildPanel selects a panel by id.
            if (!panelIds.insert(p.id).second) {
                *error = "panel id " + std::to_string(p.id) + " used twice";
                return false;
            }
            f.panels.push_back(std::move(p));
        } else if (tag == "menubar") {
            UirMenuBar mb;
            if (!IntAttr(n, "id", &mb.id, error)) return false;
            mb.constant = n.attribute("constant").value();
            if (mb.id <= 0 || !ValidConstant(mb.constant)) {
                *error = Where(n) + ": a menu bar needs an id above 0 and a constant";
                return false;
            }
            // Numbering restarts for each bar, so two bars can give their nodes the same ids.
            int nextId = 2;   /* the bar itself is 1 */
            if (!ParseMenuNodes(n, mb.constant, "", &nextId, &mb.menus, error)) return false;
            f.menuBars.push_back(std::move(mb));
        } else {
            *error = "unexpected <" + tag + "> under <uir>";
            return false;
        }
    }
    // A panel may name only a menu bar defined in the same file.
    for (const UirPanel &p : f.panels) {
        if (p.menuBar.empty()) continue;
        bool found = std::any_of(f.menuBars.begin(), f.menuBars.end(),
                                 [&](const UirMenuBar &m) { return m.constant == p.menuBar; });
        if (!found) {
            *error = "panel " + p.constant + ": menu bar " + p.menuBar + " is not in the file";
            return false;
        }
    }
    *out = std::move(f);
    return true;
}

// Backslash-n and backslash-t become newline and tab. A backslash before any other character
// yields that character alone, so a doubled backslash gives one, and a backslash at the very end
// is kept.
static std::string Unescape(const std::string &s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            r += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Each line that is neither blank nor starts with # holds panel, control, attribute and text
// separated by tabs. Only the first three tabs split the line, so the text may itself contain
// tabs. *out is replaced only when every line is good.
bool ParseLwlText(const std::string &text, std::vector<LwlEntry> *out, std::string *error)
{
    std::vector<LwlEntry> entries;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        // Removes the carriage return of CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        for (int k = 0; k < 3; k++) {
            size_t tab = line.find('\t', start);
            if (tab == std::string::npos) break;
            f.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // Panel and attribute must be non-empty, while control may be empty for panel-level
        // entries and the text may be empty. "MAIN, tab, tab, TITLE, tab, Settings" gives panel
        // MAIN, an empty control, TITLE and Settings; a line with fewer than three tabs fails.
        if (f.size() != 3 || f[0].empty() || f[2].empty()) {
            *error = "line " + std::to_string(lineNo) + ": expected panel<TAB>control<TAB>attribute<TAB>text";
            return false;
        }
        entries.push_back({f[0], f[1], f[2], Unescape(line.substr(start))});
    }
    *out = std::move(entries);
    return true;
}

// Writes a define for every named node, depth-first, and also descends through unnamed nodes so
// their named children still appear.
static void MenuDefines(const std::vector<UirMenuNode> &nodes, std::string *out)
{
    for (const UirMenuNode &n : nodes) {
        if (!n.constant.empty())
            *out += "#define " + n.constant + " " + std::to_string(n.id) + "\n";
        MenuDefines(n.children, out);
    }
}

// Writes one define per panel and one per control, named panel constant, underscore, control
// constant, for example MAIN 1 and MAIN_OK 2. Then come each menu bar and its already-prefixed
// node constants, with a blank line after each group.
std::string UirConstantsHeader(const UirFile &file, const std::string &sourceName)
{
    std::string h = "/* Constants of the panel resource " + sourceName +
                    " (written by the build from that file: edit the .uir, not this). */\n#pragma once\n\n";
    for (const UirPanel &p : file.panels) {
        h += "#define " + p.constant + " " + std::to_string(p.id) + "\n";
        for (const UirControl &c : p.controls)
            h += "#define " + p.constant + "_" + c.constant + " " + std::to_string(c.id) + "\n";
        h += "\n";
    }
    for (const UirMenuBar &m : file.menuBars) {
        h += "#define " + m.constant + " " + std::to_string(m.id) + "\n";
        MenuDefines(m.menus, &h);
        h += "\n";
    }
    return h;
}

// Encodes text such as "Ctrl+Shift+S" as modifier flags ORed with a key code, and returns 0 when
// any part is not understood. Each part before a plus must be ctrl, shift or alt in any case. The
// last part is a single printable character, upper-cased; F1 to F12; or one of the named keys,
// which must match case exactly.
int UirShortcutKey(const std::string &text)
{
    int mods = 0;
    std::string rest = text;
    for (;;) {
        size_t plus = rest.find('+');
        // A plus at the very end stops the split, so "Ctrl++" reads as Ctrl with the plus key.
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        std::string m = rest.substr(0, plus);
        for (char &ch : m) ch = (char)tolower((unsigned char)ch);
        if (m == "ctrl") mods |= VAL_MENUKEY_MODIFIER;
        else if (m == "shift") mods |= VAL_SHIFT_MODIFIER;
        else if (m == "alt") mods |= VAL_ALT_MODIFIER;
        else return 0;
        rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1 && isprint((unsigned char)rest[0]))
        return mods | toupper((unsigned char)rest[0]);
    // F or f followed by 1 to 12 is a function key; codes are spaced 0x100 apart from VAL_F1_VKEY,
    // so F3 is VAL_F1_VKEY + 0x200. A lone "F" has already been taken above as the letter.
    if ((rest[0] == 'F' || rest[0] == 'f') && rest.size() <= 3) {
        int n = 0;
        if (ParseIntText(rest.substr(1), &n) && n >= 1 && n <= 12) return mods | (VAL_F1_VKEY + 0x100 * (n - 1));
    }
    static const std::pair<const char *, int> named[] = {
        {"Up", VAL_UP_ARROW_VKEY}, {"Down", VAL_DOWN_ARROW_VKEY}, {"Left", VAL_LEFT_ARROW_VKEY},
        {"Right", VAL_RIGHT_ARROW_VKEY}, {"PgUp", VAL_PAGE_UP_VKEY}, {"PgDown", VAL_PAGE_DOWN_VKEY},
        {"Home", VAL_HOME_VKEY}, {"End", VAL_END_VKEY}, {"Del", VAL_DELETE_VKEY}, {"Ins", VAL_INSERT_VKEY},
        {"Esc", VAL_ESC_VKEY}, {"Enter", VAL_ENTER_VKEY}};
    for (auto &k : named)
        if (rest == k.first) return mods | k.second;
    return 0;
}
