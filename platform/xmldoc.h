#pragma once
/*
** XML documents of the settings files (over pugixml, hidden here).
**
** Element and attribute order survive a load and save; attribute values are
** escaped on save. An XmlElement is a light handle into its document, valid
** while the document lives and the element is not removed; a null handle
** (false) stands for "no element" and every function accepts it.
*/
#include <memory>
#include <string>

struct XmlDocImpl;

struct XmlDocument {
    std::unique_ptr<XmlDocImpl> impl;
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument &&) noexcept;
    XmlDocument &operator=(XmlDocument &&) noexcept;
};

struct XmlElement {
    void *node = nullptr;      /* the library's node, opaque */
    explicit operator bool() const { return node != nullptr; }
    bool operator==(const XmlElement &o) const { return node == o.node; }
};

bool XmlLoadFile(XmlDocument *doc, const std::string &path, std::string *error = nullptr);
bool XmlLoadString(XmlDocument *doc, const std::string &text, std::string *error = nullptr);
bool XmlSaveFile(const XmlDocument &doc, const std::string &path);   /* indented, UTF-8 */
std::string XmlSaveString(const XmlDocument &doc);

XmlElement XmlRoot(const XmlDocument &doc);
XmlElement XmlSetRoot(XmlDocument *doc, const std::string &tag);    /* replaces the whole content */
std::string XmlTag(XmlElement e);
std::string XmlText(XmlElement e);                                  /* text content */
void XmlSetText(XmlElement e, const std::string &text);

XmlElement XmlFirstChild(XmlElement e, const std::string &tag = "");   /* "" = any tag */
XmlElement XmlNextSibling(XmlElement e, const std::string &tag = "");
XmlElement XmlChildByIndex(XmlElement e, int index, const std::string &tag = "");  /* index from 0 */
int XmlChildCount(XmlElement e, const std::string &tag = "");
XmlElement XmlParent(XmlElement e);
XmlElement XmlAddChild(XmlElement e, const std::string &tag);         /* appended last */
bool XmlRemoveChild(XmlElement parent, XmlElement child);
void XmlRemoveAllChildren(XmlElement e);

bool XmlHasAttr(XmlElement e, const std::string &name);
/* False (out unchanged) when the attribute is missing. */
bool XmlGetAttr(XmlElement e, const std::string &name, std::string *out);
/* Sets the attribute, adding it last when missing. */
void XmlSetAttr(XmlElement e, const std::string &name, const std::string &value);
bool XmlRemoveAttr(XmlElement e, const std::string &name);
int XmlAttrCount(XmlElement e);
std::string XmlAttrName(XmlElement e, int index);                  /* index from 0, "" past the end */
