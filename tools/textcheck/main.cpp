// zv-text-check: reports the string literals of C++ sources that a window would show
// untranslated. Arguments: files and folders (read recursively, .cpp and .h). Exit status
// 0 when every text is translated or marked, 1 when some are not, 2 when nothing could
// be read.
#include "text_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Applies only to files found inside folders; files named on the command line are taken whatever
// their extension.
bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".cc" || ext == ".hpp";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zv-text-check FILE|FOLDER...\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int a = 1; a < argc; ++a) {
        const fs::path arg(argv[a]);
        std::error_code ec;
        // The error_code overloads report failures through ec instead of throwing; a path that is
        // neither folder nor regular file ends the run with status 2.
        if (fs::is_directory(arg, ec)) {
            // If the folder cannot be opened, the error_code overload leaves the range empty and
            // the folder adds no files.
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file() && isSource(entry.path()))
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "zv-text-check: %s: no such file or folder\n", argv[a]);
            return 2;
        }
    }
    // Sorting gives the same report order on every run, whatever order the folders list their
    // entries in.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "zv-text-check: no source files found\n");
        return 2;
    }
    // One set of counts gathers the totals over all files; found counts only the findings printed.
    TextCheckCounts counts;
    int found = 0;
    for (const fs::path& file : files) {
        // Read in binary so the bytes reach the lexer unchanged; the lexer skips '\r' as a blank.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zv-text-check: cannot read %s\n", file.c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        for (const TextFinding& f : FindUntranslatedTexts(text.str(), &counts)) {
            // Each finding prints as "path:line: "literal": reason", with the literal as written
            // in the source, escapes included.
            std::printf("%s:%d: \"%s\": %s\n", file.c_str(), f.line, f.literal.c_str(),
                        f.reason.c_str());
            ++found;
        }
    }
    std::printf("zv-text-check: %zu files, %d string literals, %d translated, %d marked as "
                "kept as written, %d to translate or mark\n",
                files.size(), counts.literals, counts.translated, counts.marked, found);
    // Unreadable input returns 2 earlier; here the status is 1 as soon as any literal was
    // reported.
    return found == 0 ? 0 : 1;
}
