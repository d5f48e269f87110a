/*
** XML documents of the settings files over pugixml. The document owns the
** pugixml tree; XmlElement handles carry the tree's node pointers.
**
** Loading keeps the declaration and comments, and the order of elements and
** attributes. Texts are UTF-8 inside. A file declared in a Windows or Latin
** code page ("windows-1252", "ISO-8859-1", ...) is converted from CP1252 on
** load and written back in CP1252 under its own declaration, so such a file
** keeps its encoding; an undeclared file that is not valid UTF-8 is read as
** CP1252 and saved as UTF-8. Saving indents with tabs.
*/
#include "platform/xmldoc.h"

#include "platform/binfile.h"
#include "platform/text.h"

#include <cstring>
#include <pugixml.hpp>
#include <vector>

// The parsed tree plus one flag. XmlLoadString sets the flag only when the declaration names a
// single-byte code page, and XmlSetRoot clears it, so a document built from scratch saves as
// UTF-8.
struct XmlDocImpl {
    pugi::xml_document doc;
    bool cp1252 = false;       /* written back in CP1252 (its declaration says so) */
};

XmlDocument::XmlDocument() : impl(std::make_unique<XmlDocImpl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument &&) noexcept = default;
XmlDocument &XmlDocument::operator=(XmlDocument &&) noexcept = default;

static pugi::xml_node Node(XmlElement e)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct *>(e.node));
}

// Only element nodes become handles. The document node, the declaration, comments and text all
// give a null handle, so XmlParent of the root element returns null.
static XmlElement Handle(pugi::xml_node n)
{
    XmlElement e;
    if (n && n.type() == pugi::node_element)
        e.node = n.internal_object();
    return e;
}

/* The encoding named by the declaration at the start of text, or "". */
static std::string DeclaredEncoding(const std::string &text)
{
    // Only a declaration at offset 0 counts, so leading whitespace gives "".
    if (text.compare(0, 5, "<?xml") != 0)
        return "";
    size_t end = text.find("?>");
    if (end == std::string::npos)
        return "";
    // The search stays inside the declaration, so an "encoding" word later in the content is never
    // picked up. For `<?xml version="1.0" encoding='windows-1252'?>` this returns windows-1252.
    std::string decl = text.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string::npos)
        return "";
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string::npos)
        return "";
    // The closing quote must be the same kind as the opening one.
    size_t q2 = decl.find(decl[q], q + 1);
    if (q2 == std::string::npos)
        return "";
    return decl.substr(q + 1, q2 - q - 1);
}

static bool IsSingleByteEncoding(const std::string &enc)
{
    static const char *names[] = {"windows-1252", "cp1252", "iso-8859-1", "iso8859-1",
                                  "latin1", "latin-1", "iso-8859-15", "us-ascii"};
    for (const char *n : names)
        if (EqualNoCase(enc, n))
            return true;
    return false;
}

static bool IsValidUtf8(const std::string &s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        // The lead byte gives the sequence length, and 0 means an invalid lead byte. For example,
        // C3 A9 passes, a lone C0 or C1 is rejected as a two-byte lead, and a sequence cut off by
        // the end of the string fails.
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || (len == 2 && b < 0xC2) || i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

bool XmlLoadString(XmlDocument *doc, const std::string &text, std::string *error)
{
    auto fresh = std::make_unique<XmlDocImpl>();
    // These first bytes (0xEF, 0xFE, 0xFF or NUL) skip the declaration check and leave the
    // encoding to pugixml's auto detection.
    bool bom = text.size() >= 2 && ((unsigned char)text[0] == 0xEF || (unsigned char)text[0] == 0xFE ||
                                    (unsigned char)text[0] == 0xFF || text[0] == 0);
    std::string enc = bom ? "" : DeclaredEncoding(text);
    std::string utf8;
    const std::string *source = &text;
    pugi::xml_encoding parseAs = pugi::encoding_auto;
    // Conversion happens for a declared single-byte encoding, or for an undeclared text that is
    // not valid UTF-8. Only the declared case sets cp1252, so undeclared CP1252 comes back out as
    // UTF-8.
    if (!bom && (IsSingleByteEncoding(enc) || (enc.empty() && !IsValidUtf8(text)))) {
        utf8 = Cp1252ToUtf8(text);
        source = &utf8;
        // The buffer now holds UTF-8 whatever the declaration says, so it is parsed as UTF-8.
        parseAs = pugi::encoding_utf8;
        fresh->cp1252 = !enc.empty();
    }
    // Declaration and comment nodes are kept in the tree so that saving writes them back.
    unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    // Parsing goes into a fresh tree, so on any failure the caller's document is left as it was.
    pugi::xml_parse_result r = fresh->doc.load_buffer(source->data(), source->size(), options, parseAs);
    if (!r) {
        if (error)
            *error = CFormat("%s at offset %lld", r.description(), (long long)r.offset);
        return false;
    }
    // A text with only a declaration or comments parses without error but has no root, and is
    // refused.
    if (!fresh->doc.document_element()) {
        if (error)
            *error = "No root element";
        return false;
    }
    /* Anything other than a single-byte code page is written as UTF-8: say so. */
    pugi::xml_node decl = fresh->doc.first_child();
    // When the save will be UTF-8, a declared encoding such as UTF-16 is rewritten to UTF-8. A
    // declaration without an encoding attribute is left as it is.
    if (decl.type() == pugi::node_declaration && !fresh->cp1252) {
        pugi::xml_attribute a = decl.attribute("encoding");
        if (a && !EqualNoCase(a.value(), "UTF-8"))
            a.set_value("UTF-8");
    }
    if (!doc->impl)
        doc->impl = std::make_unique<XmlDocImpl>();
    // The old tree ends up in fresh and is freed on return. Every handle into the previous content
    // becomes invalid.
    doc->impl.swap(fresh);
    return true;
}

bool XmlLoadFile(XmlDocument *doc, const std::string &path, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeBinary(path, &bytes)) {
        if (error)
            *error = "Unable to open the file";
        return false;
    }
    return XmlLoadString(doc, std::string(bytes.begin(), bytes.end()), error);
}

namespace {
// Collects pugixml's output in memory, so the CP1252 conversion can run before anything is
// written.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void *data, size_t size) override { out.append((const char *)data, size); }
};
}

std::string XmlSaveString(const XmlDocument &doc)
{
    if (!doc.impl)
        return "";
    StringWriter w;
    // Always serialised as UTF-8 with tab indentation, then converted to CP1252 only when the
    // loaded declaration asked for it.
    doc.impl->doc.save(w, "\t", pugi::format_default, pugi::encoding_utf8);
    return doc.impl->cp1252 ? Utf8ToCp1252(w.out) : w.out;
}

bool XmlSaveFile(const XmlDocument &doc, const std::string &path)
{
    if (!doc.impl)
        return false;
    std::string text = XmlSaveString(doc);
    return ReplaceFileContents(path, text.data(), text.size());
}

XmlElement XmlRoot(const XmlDocument &doc)
{
    if (!doc.impl)
        return XmlElement();
    return Handle(doc.impl->doc.document_element());
}

XmlElement XmlSetRoot(XmlDocument *doc, const std::string &tag)
{
    if (!doc->impl)
        doc->impl = std::make_unique<XmlDocImpl>();
    // reset also drops the declaration and comments, and invalidates all existing handles.
    doc->impl->doc.reset();
    doc->impl->cp1252 = false;
    return Handle(doc->impl->doc.append_child(tag.c_str()));
}

std::string XmlTag(XmlElement e)
{
    return e ? Node(e).name() : "";
}

std::string XmlText(XmlElement e)
{
    // Gives the first text or CDATA child of the element, or "" when there is none.
    return e ? Node(e).text().get() : "";
}

void XmlSetText(XmlElement e, const std::string &text)
{
    if (e)
        Node(e).text().set(text.c_str());
}

static bool TagMatches(pugi::xml_node n, const std::string &tag)
{
    // Comments and text never match. An empty tag matches every element.
    return n.type() == pugi::node_element && (tag.empty() || tag == n.name());
}

XmlElement XmlFirstChild(XmlElement e, const std::string &tag)
{
    if (!e)
        return XmlElement();
    for (pugi::xml_node c = Node(e).first_child(); c; c = c.next_sibling())
        if (TagMatches(c, tag))
            return Handle(c);
    return XmlElement();
}

XmlElement XmlNextSibling(XmlElement e, const std::string &tag)
{
    if (!e)
        return XmlElement();
    for (pugi::xml_node c = Node(e).next_sibling(); c; c = c.next_sibling())
        if (TagMatches(c, tag))
            return Handle(c);
    return XmlElement();
}

XmlElement XmlChildByIndex(XmlElement e, int index, const std::string &tag)
{
    if (!e || index < 0)
        return XmlElement();
    for (pugi::xml_node c = Node(e).first_child(); c; c = c.next_sibling())
        if (TagMatches(c, tag) && index-- == 0)
            return Handle(c);
    return XmlElement();
}

int XmlChildCount(XmlElement e, const std::string &tag)
{
    int n = 0;
    if (e)
        for (pugi::xml_node c = Node(e).first_child(); c; c = c.next_sibling())
            n += TagMatches(c, tag);
    return n;
}

XmlElement XmlParent(XmlElement e)
{
    return e ? Handle(Node(e).parent()) : XmlElement();
}

XmlElement XmlAddChild(XmlElement e, const std::string &tag)
{
    return e ? Handle(Node(e).append_child(tag.c_str())) : XmlElement();
}

bool XmlRemoveChild(XmlElement parent, XmlElement child)
{
    // The parent check stops the removal of a node from some other element. Afterwards the child
    // handle and any handles below it are invalid.
    if (!parent || !child || Node(child).parent() != Node(parent))
        return false;
    return Node(parent).remove_child(Node(child));
}

void XmlRemoveAllChildren(XmlElement e)
{
    if (!e)
        return;
    pugi::xml_node n = Node(e);
    // Removes every child node, including text and comments, not only elements.
    while (n.first_child())
        n.remove_child(n.first_child());
}

bool XmlHasAttr(XmlElement e, const std::string &name)
{
    return e && Node(e).attribute(name.c_str());
}

bool XmlGetAttr(XmlElement e, const std::string &name, std::string *out)
{
    if (!e)
        return false;
    pugi::xml_attribute a = Node(e).attribute(name.c_str());
    if (!a)
        return false;
    *out = a.value();
    return true;
}

void XmlSetAttr(XmlElement e, const std::string &name, const std::string &value)
{
    if (!e || name.empty())
        return;
    pugi::xml_node n = Node(e);
    pugi::xml_attribute a = n.attribute(name.c_str());
    // An existing attribute keeps its place; a new one goes last, so attribute order survives
    // edits.
    if (!a)
        a = n.append_attribute(name.c_str());
    a.set_value(value.c_str());
}

bool XmlRemoveAttr(XmlElement e, const std::string &name)
{
    return e && Node(e).remove_attribute(name.c_str());
}

int XmlAttrCount(XmlElement e)
{
    int n = 0;
    if (e)
        for (pugi::xml_attribute a = Node(e).first_attribute(); a; a = a.next_attribute())
            ++n;
    return n;
}

std::string XmlAttrName(XmlElement e, int index)
{
    if (!e || index < 0)
        return "";
    for (pugi::xml_attribute a = Node(e).first_attribute(); a; a = a.next_attribute())
        if (index-- == 0)
            return a.name();
    return "";
}
