/*
** uirgen RESOURCE.uir OUTPUT.h
**
** Reads a panel resource file and writes the header of its constants
** (panel ids, PANEL_CONTROL ids, menu bar and MENUBAR_MENU_ITEM ids). The
** output is rewritten only when its text changes, so unchanged resources
** rebuild nothing. A malformed resource stops the build with its reason.
*/
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/uirformat.h"

static bool ReadAll(const std::string &path, std::string *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: uirgen RESOURCE.uir OUTPUT.h\n");
        return 2;
    }
    std::string text;
    if (!ReadAll(argv[1], &text)) {
        fprintf(stderr, "uirgen: cannot read %s\n", argv[1]);
        return 1;
    }
    UirFile file;
    std::string error;
    if (!ParseUirText(text, &file, &error)) {
        fprintf(stderr, "%s: error: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string name = argv[1];
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string header = UirConstantsHeader(file, name);
    std::string old;
    if (ReadAll(argv[2], &old) && old == header) return 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << header;
    if (!out.flush()) {
        fprintf(stderr, "uirgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
