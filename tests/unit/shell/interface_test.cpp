// Interface files, templates and their working copies.
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

#include "platform/files.h"
#include "shell/maininterface.h"
#include "tests/fixtures/tempdir.h"

namespace {

// Each test gets a fresh temporary directory, and SetUp makes it stand for drive C, so the
// template test can reach the working copy at its drive-C path through HostPath.
struct InterfaceTest : ::testing::Test {
    TempDir dir;
    void SetUp() override { dir.UseAsDriveC(); }
    // Writes the text under the temporary directory and returns the path. A failed write is only a
    // non-fatal expectation, so the test goes on and fails later where the file is read.
    std::string File(const std::string &name, const std::string &text)
    {
        std::string path = dir.Sub(name);
        EXPECT_TRUE(WriteWholeFile(path, text));
        return path;
    }
};

// Tabs are read from both ONGLET and TAB elements, and their children are read as graphs by
// position whatever their tag, so the X element is the third graph with type 3. The long tab name
// is cut to its first 19 characters. The first tab has mode 0, so its top="9" is ignored. The
// second tab has mode 2, so all four geometry attributes are read.
TEST_F(InterfaceTest, ReadsTabsAndGraphsByPositionWithCutTexts)
{
    std::string path = File("a.xml",
        "<MAIN name=\"Std\" imgfond=\"back.bmp\">"
        "<ONGLET name=\"A very long tab name indeed\" mode=\"0\" layout=\"1\">"
        "<GRAPHE type=\"0\" top=\"9\"/><GRAPHE type=\"0\"/><X type=\"3\"/></ONGLET>"
        "<TAB name=\"Geo\" mode=\"2\" layout=\"4\"><GRAPHE type=\"1\" top=\"11\" left=\"12\" width=\"13\" height=\"14\"/></TAB>"
        "</MAIN>");
    MainInterface iface;
    ASSERT_EQ(ReadInterfaceRecords(path, &iface), 0);
    ASSERT_EQ(iface.nbOnglets, 2);
    EXPECT_TRUE(CheckInterface(&iface));
    EXPECT_EQ(iface.name, "Std");
    EXPECT_EQ(iface.imgfond, "back.bmp");
    const PageGraphes &t0 = *iface.onglets[0];
    EXPECT_EQ(t0.name, "A very long tab nam");
    EXPECT_EQ(t0.name.size(), 19u);
    EXPECT_EQ(t0.nbGraphes, 3);
    EXPECT_EQ(t0.graphes[2].type, 3);
    EXPECT_EQ(t0.graphes[0].top, 0);   // mode 0: no geometry read
    const Graphe &g = iface.onglets[1]->graphes[0];
    EXPECT_EQ(g.type, 1);
    EXPECT_EQ(g.top, 11);
    EXPECT_EQ(g.left, 12);
    EXPECT_EQ(g.width, 13);
    EXPECT_EQ(g.height, 14);
    // Every graph keeps a pointer back to the tab that owns it, not to the interface.
    EXPECT_EQ(g.page, iface.onglets[1].get());
}

// Four texts are refused: not XML, a root other than MAIN, a MAIN with no tabs, and an empty file.
// Each returns -1 and leaves name at "before", so the record is filled only when the whole read
// succeeds. A file that does not exist is refused the same way.
TEST_F(InterfaceTest, RefusedFilesLeaveTheRecordUntouched)
{
    const char *texts[] = {
        "not xml at all <",
        "<OTHER><ONGLET/></OTHER>",
        "<MAIN name=\"x\"></MAIN>",
        "",
    };
    for (const char *text : texts) {
        MainInterface iface;
        iface.name = "before";
        EXPECT_EQ(ReadInterfaceRecords(File("bad.xml", text), &iface), -1) << text;
        EXPECT_EQ(iface.name, "before");
    }
    MainInterface iface;
    EXPECT_EQ(ReadInterfaceRecords(dir.Sub("missing.xml"), &iface), -1);
}

// The name "R &amp; D" is decoded on reading, and writing must encode it again, or the second read
// would not give "R & D". Layout, mode and graph types survive the round trip. Writing into a
// folder that does not exist returns -1.
TEST_F(InterfaceTest, WriteThenReadGivesTheSameLayout)
{
    MainInterface iface;
    ASSERT_EQ(ReadInterfaceRecords(File("a.xml",
        "<MAIN name=\"R &amp; D\" imgfond=\"p.bmp\"><ONGLET name=\"T1\" mode=\"1\" layout=\"3\">"
        "<GRAPHE type=\"3\" top=\"5\"/><GRAPHE type=\"1\"/><GRAPHE type=\"0\"/></ONGLET>"
        "<ONGLET name=\"T2\" mode=\"0\" layout=\"5\"><GRAPHE type=\"0\"/></ONGLET></MAIN>"), &iface), 0);
    std::string out = dir.Sub("out.xml");
    ASSERT_EQ(WriteInterfaceFile(iface, out), 0);
    MainInterface back;
    ASSERT_EQ(ReadInterfaceRecords(out, &back), 0);
    EXPECT_EQ(back.name, "R & D");
    ASSERT_EQ(back.nbOnglets, 2);
    EXPECT_EQ(back.onglets[0]->layout, 3);
    EXPECT_EQ(back.onglets[0]->mode, 1);
    ASSERT_EQ(back.onglets[0]->nbGraphes, 3);
    EXPECT_EQ(back.onglets[0]->graphes[0].type, 3);
    EXPECT_EQ(back.onglets[0]->graphes[0].top, 0);   // geometry is never written
    EXPECT_EQ(back.onglets[1]->layout, 5);
    EXPECT_EQ(WriteInterfaceFile(iface, dir.Sub("no/such/folder/x.xml")), -1);
}

// The first write fails on a read-only file with -1, and the working text stays byte for byte as
// it was. Once the file is writable again, the same record writes and reads back with the new
// name.
TEST_F(InterfaceTest, FailedWriteLeavesTheWorkingFileWhole)
{
    const std::string text = "<MAIN name=\"Kept\"><ONGLET name=\"T\" mode=\"0\" layout=\"0\"><GRAPHE type=\"0\"/>"
                             "<GRAPHE type=\"0\"/></ONGLET></MAIN>";
    std::string path = File("kept.xml", text);
    MainInterface iface;
    ASSERT_EQ(ReadInterfaceRecords(path, &iface), 0);
    iface.name = "Changed";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(WriteInterfaceFile(iface, path), -1);
    EXPECT_EQ(ReadWholeFile(path), text);
    chmod(path.c_str(), 0644);
    ASSERT_EQ(WriteInterfaceFile(iface, path), 0);
    MainInterface back;
    ASSERT_EQ(ReadInterfaceRecords(path, &back), 0);
    EXPECT_EQ(back.name, "Changed");
    EXPECT_TRUE(ListDir(dir.path, "kept.xml*").size() == 1);   // no temporary file left
}

// Only .DEF files are listed, in either case, and the unreadable one and the .xml file are left
// out. a.def comes before B.DEF, so the order is not plain byte order. The label is the MAIN name,
// or empty when there is none.
TEST_F(InterfaceTest, TemplatesListAndCopyToTheirWorkingFile)
{
    MakeDirs(dir.Sub("prog"));
    File("prog/B.DEF", "<MAIN name=\"Second\"><ONGLET/></MAIN>");
    File("prog/a.def", "<MAIN><ONGLET/></MAIN>");
    File("prog/broken.DEF", "<MAIN");
    File("prog/other.xml", "<MAIN name=\"no\"/>");
    std::vector<InterfaceTemplate> list = FindInterfaceTemplates(dir.Sub("prog/"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fileName, "a.def");
    EXPECT_EQ(list[0].label, "");
    EXPECT_EQ(list[1].label, "Second");

    // Choosing a template copies it to a working file named after it plus ".USE" under the
    // INIFILES folder and points gInterfacePath at that file.
    ASSERT_EQ(UseInterfaceTemplate(dir.Sub("prog/"), "B.DEF"), 0);
    EXPECT_EQ(gInterfacePath, "C:\\ZUV DATA\\INIFILES\\B.DEF.USE");
    EXPECT_EQ(ReadWholeFile(HostPath(gInterfacePath)), "<MAIN name=\"Second\"><ONGLET/></MAIN>");
    // Choosing it again overwrites the working copy.
    WriteWholeFile(HostPath(gInterfacePath), "edited");
    ASSERT_EQ(UseInterfaceTemplate(dir.Sub("prog/"), "B.DEF"), 0);
    EXPECT_EQ(ReadWholeFile(HostPath(gInterfacePath)), "<MAIN name=\"Second\"><ONGLET/></MAIN>");

    // An empty name, a name leading out of the folder and a missing template each return -1 and
    // keep the previous gInterfacePath.
    for (const char *bad : {"", "../B.DEF", "missing.DEF"}) {
        EXPECT_EQ(UseInterfaceTemplate(dir.Sub("prog/"), bad), -1) << bad;
        EXPECT_EQ(gInterfacePath, "C:\\ZUV DATA\\INIFILES\\B.DEF.USE");
    }
}

// gCurrentPage points into the loaded interface. Reading a MAIN with no tabs is refused, yet the
// old tabs are still freed, and gCurrentPage is cleared with them rather than left pointing at
// freed memory.
TEST_F(InterfaceTest, FreeingTheCurrentInterfaceNeverLeavesCurrentPageDangling)
{
    std::string path = File("a.xml", "<MAIN><ONGLET layout=\"0\"><GRAPHE/></ONGLET></MAIN>");
    ASSERT_EQ(ReadInterfaceFile(path), 0);
    gCurrentPage = gInterface.onglets[0].get();
    EXPECT_EQ(ReadInterfaceFile(File("b.xml", "<MAIN/>")), -1);
    EXPECT_EQ(gInterface.nbOnglets, 0);
    EXPECT_EQ(gCurrentPage, nullptr);
}

}  // namespace

namespace {

// Reads the templates that ship in the source tree's ui folder. There must be at least two, each
// must read and carry a label, and together they must use layouts 0 to 5 and graph kinds 0, 1 and
// 3.
TEST(InterfaceTemplates, ShippedTemplatesReadAndCoverEveryLayoutAndGraphKind)
{
    std::vector<InterfaceTemplate> list = FindInterfaceTemplates(std::string(LUNVO_SOURCE_DIR) + "/ui/");
    ASSERT_GE(list.size(), 2u);
    std::set<int> layouts, kinds;
    for (const InterfaceTemplate &t : list) {
        MainInterface iface;
        ASSERT_EQ(ReadInterfaceRecords(std::string(LUNVO_SOURCE_DIR) + "/ui/" + t.fileName, &iface), 0) << t.fileName;
        EXPECT_FALSE(t.label.empty()) << t.fileName;
        for (const auto &page : iface.onglets) {
            layouts.insert(page->layout);
            for (const Graphe &g : page->graphes)
                kinds.insert(g.type);
        }
    }
    EXPECT_EQ(layouts, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 3}));
}

}  // namespace
