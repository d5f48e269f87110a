/*
** XML settings documents: order, declaration and escaping survive a load
** and save; navigation accepts null handles; code-page files keep their
** encoding.
*/
#include "platform/xmldoc.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

// The document mixes a declaration, a comment, attributes written out of alphabetical order (z, a,
// m) and a COURBE between two GRAPHE elements, so a load and save that sorted or regrouped
// anything would show.
static const char kOptions[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- options -->\n"
    "<LUNVO>\n"
    "  <GRAPHE z=\"1\" a=\"2\" m=\"3\"/>\n"
    "  <COURBE nom=\"RPM\"/>\n"
    "  <GRAPHE a=\"4\">text</GRAPHE>\n"
    "</LUNVO>\n";

TEST(XmlDoc, OrderAndDeclarationSurviveALoadSave)
{
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadString(&doc, kOptions));
    std::string saved = XmlSaveString(doc);
    // rfind with start 0 returns 0 only when the saved text begins with the declaration, so it
    // must come first, not merely appear somewhere.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(saved.find("<!-- options -->"), std::string::npos);

    XmlDocument again;
    ASSERT_TRUE(XmlLoadString(&again, saved));
    // A second load and save must give the very bytes of the first, so repeated cycles add no
    // drift.
    EXPECT_EQ(XmlSaveString(again), saved);                  /* stable */
    XmlElement root = XmlRoot(again);
    EXPECT_EQ(XmlTag(root), "LUNVO");
    ASSERT_EQ(XmlChildCount(root), 3);
    EXPECT_EQ(XmlTag(XmlChildByIndex(root, 1)), "COURBE");
    XmlElement g = XmlFirstChild(root, "GRAPHE");
    ASSERT_EQ(XmlAttrCount(g), 3);
    // The three names join to "zam" only if attributes keep their written order.
    EXPECT_EQ(XmlAttrName(g, 0) + XmlAttrName(g, 1) + XmlAttrName(g, 2), "zam");
    // An index past the last attribute gives an empty name rather than failing.
    EXPECT_EQ(XmlAttrName(g, 3), "");
    XmlElement g2 = XmlNextSibling(g, "GRAPHE");
    EXPECT_EQ(XmlText(g2), "text");
    // With a tag, the index counts only children of that tag: index 1 among GRAPHE children is the
    // second GRAPHE, although position 1 of all children is COURBE.
    EXPECT_EQ(XmlChildByIndex(root, 1, "GRAPHE"), g2);
    EXPECT_EQ(XmlParent(g2), root);
    // The root has no parent, and the null handle tests false.
    EXPECT_FALSE(XmlParent(root));
    EXPECT_FALSE(XmlNextSibling(g2));
}

TEST(XmlDoc, AttributesAreEscapedAndEditedInPlace)
{
    XmlDocument doc;
    XmlElement root = XmlSetRoot(&doc, "PRESET");
    XmlElement c = XmlAddChild(root, "COURBE");
    // The value holds the characters XML must escape plus a non-ASCII degree sign, so both
    // escaping and UTF-8 text are checked.
    const std::string name = "A&B <\"x\"> 'y' \u00B0C";
    XmlSetAttr(c, "nom", name);
    XmlSetAttr(c, "pilote", "1");
    XmlSetAttr(c, "nom", "again " + name);                  /* replaced where it stands */
    std::string text = XmlSaveString(doc);
    EXPECT_NE(text.find("&amp;B &lt;&quot;x&quot;"), std::string::npos);

    XmlDocument back;
    ASSERT_TRUE(XmlLoadString(&back, text));
    XmlElement b = XmlFirstChild(XmlRoot(back));
    std::string v;
    ASSERT_TRUE(XmlGetAttr(b, "nom", &v));
    EXPECT_EQ(v, "again " + name);
    EXPECT_EQ(XmlAttrName(b, 0), "nom");

    // A missing attribute returns false and leaves the output string as it was.
    v = "keep";
    EXPECT_FALSE(XmlGetAttr(b, "missing", &v));
    EXPECT_EQ(v, "keep");
    EXPECT_TRUE(XmlRemoveAttr(b, "nom"));
    EXPECT_FALSE(XmlHasAttr(b, "nom"));
    // Removing the root from b fails because the root is not b's child, and nothing is removed.
    EXPECT_FALSE(XmlRemoveChild(b, XmlRoot(back)));          /* not its child */
    EXPECT_TRUE(XmlRemoveChild(XmlRoot(back), b));
    XmlAddChild(XmlRoot(back), "A");
    XmlAddChild(XmlRoot(back), "B");
    XmlRemoveAllChildren(XmlRoot(back));
    EXPECT_EQ(XmlChildCount(XmlRoot(back)), 0);

    /* Every function takes the null handle. */
    XmlElement none;
    // A default-built XmlElement is the null handle: getters give false, 0 or "", and setters do
    // nothing.
    EXPECT_FALSE(XmlFirstChild(none));
    EXPECT_FALSE(XmlAddChild(none, "x"));
    EXPECT_EQ(XmlChildCount(none), 0);
    XmlSetAttr(none, "a", "b");
    XmlSetText(none, "t");
    EXPECT_FALSE(XmlGetAttr(none, "a", &v));
    EXPECT_EQ(XmlTag(none), "");
}

TEST(XmlDoc, BadTextFailsAndLeavesTheDocument)
{
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadString(&doc, "<A x=\"1\"/>"));
    // Empty text, a mismatched end tag, an unterminated quote, plain text and a declaration with
    // no element must each fail with a non-empty message.
    for (const char *bad : {"", "<A><B></A>", "<A x=\"1></A>", "not xml", "<?xml version=\"1.0\"?>"}) {
        std::string error;
        EXPECT_FALSE(XmlLoadString(&doc, bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // After all those failed loads the document still holds its earlier root A.
    EXPECT_EQ(XmlTag(XmlRoot(doc)), "A");
    EXPECT_FALSE(XmlLoadFile(&doc, "/nonexistent/x.xml"));
}

TEST(XmlDoc, CodePageFilesKeepTheirEncoding)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/configcanal.xml"),
                               "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                               "<CANAUX><CANAL label=\"T\xB0" "EAU\" unit=\"\x80\"/></CANAUX>\r\n"));
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, "c:\\zuv data\\inifiles\\configcanal.xml"));
    XmlElement canal = XmlFirstChild(XmlRoot(doc), "CANAL");
    std::string label, unit;
    ASSERT_TRUE(XmlGetAttr(canal, "label", &label));
    ASSERT_TRUE(XmlGetAttr(canal, "unit", &unit));
    EXPECT_EQ(label, "T\u00B0EAU");
    EXPECT_EQ(unit, "\u20AC");
    XmlSetAttr(canal, "min", "0");
    // Saving writes the declared code page back, and min is added after the attributes already
    // there.
    ASSERT_TRUE(XmlSaveFile(doc, "C:\\ZUV DATA\\INIFILES\\configcanal.xml"));
    std::string bytes = ReadWholeFile(drive.Sub("ZUV DATA/INIFILES/configcanal.xml"));
    EXPECT_NE(bytes.find("encoding=\"windows-1252\""), std::string::npos);
    EXPECT_NE(bytes.find("label=\"T\xB0" "EAU\" unit=\"\x80\" min=\"0\""), std::string::npos);

    /* Undeclared and not UTF-8: read as CP1252, saved as UTF-8. */
    XmlDocument loose;
    // The lone 0xB0 byte cannot begin a UTF-8 sequence.
    ASSERT_TRUE(XmlLoadString(&loose, "<A u=\"\xB0" "C\"/>"));
    EXPECT_NE(XmlSaveString(loose).find("u=\"\u00B0C\""), std::string::npos);
}
