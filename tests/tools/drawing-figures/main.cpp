// Prints the figures of drawings as the drawing library draws them (see
// DrawingFigures.h for what is counted), or writes them where the tests keep
// them.
//   drawing-figures [--as NAME] DRAWING
//   drawing-figures --write DIR --root ROOT DRAWING...
// With --write every drawing goes to DIR/<its name>.txt, its name being its
// path under ROOT prefixed by ROOT's last folder (examples/site.dxf).
// Exit status: 0 when every figure was made (a drawing that does not open
// still has figures: its status), 2 for a usage error or a file that cannot
// be written.
#include "DrawingFigures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: drawing-figures [--as NAME] DRAWING\n"
                         "       drawing-figures --write DIR --root ROOT DRAWING...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string as, writeDir, root;
    std::vector<std::string> drawings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--as" || arg == "--write" || arg == "--root") && i + 1 < argc) {
            (arg == "--as" ? as : arg == "--write" ? writeDir : root) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            drawings.push_back(arg);
        }
    }
    if (drawings.empty() || (writeDir.empty() && drawings.size() != 1) || (!writeDir.empty() && root.empty()))
        return Usage();
    namespace fs = std::filesystem;
    for (const std::string& drawing : drawings) {
        std::string name = as.empty() ? fs::path(drawing).filename().string() : as;
        if (!writeDir.empty()) {
            std::error_code ec;
            const fs::path relative = fs::relative(fs::path(drawing), fs::path(root), ec);
            if (ec || relative.empty() || *relative.begin() == "..") {
                std::fprintf(stderr, "%s is not under %s\n", drawing.c_str(), root.c_str());
                return 2;
            }
            name = (fs::path(root).lexically_normal().filename() / relative).generic_string();
            if (fs::path(root).lexically_normal().filename().empty())
                name = (fs::path(root).lexically_normal().parent_path().filename() / relative).generic_string();
        }
        const std::string text = FormatDrawingFigures(ComputeDrawingFigures(drawing), name);
        if (writeDir.empty()) {
            std::fputs(text.c_str(), stdout);
            continue;
        }
        const fs::path out = fs::path(writeDir) / FiguresFileName(name);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
            return 2;
        }
    }
    return 0;
}
