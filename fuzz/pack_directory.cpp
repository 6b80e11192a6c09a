// Pack files from arbitrary bytes: the directory is read, every member is read (twice, so
// that shared data is handed out and given back), then the pack is closed.
#include "files/file.h"
#include "platform/fs.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* pack = "fuzz.pak";
    fileWriteAll(pack, data, size);
    packOpen(pack);
    std::vector<std::string> names;
    for (int i = 0; i < packMemberCount(); ++i)
        names.push_back(packMember(i)->name);
    for (const std::string& name : names) {
        // Read through the catalogue only: a member that gives no data must not send the
        // fuzzer off to read whatever loose file its name happens to point at.
        const sPackEntry* e = packFind(name.c_str());
        if (!e)
            continue;
        std::string request = name;
        if (packIsCompressedName(request.c_str()))
            request.resize(request.size() - 3);
        if (packFind(request.c_str()) != e)
            continue;
        if (e->size == 0 || plat::isFile(request))
            continue;
        unsigned char *a = nullptr, *b = nullptr;
        int n = fileReadAll(request.c_str(), &a);
        int m = fileReadAll(request.c_str(), &b);
        if (n != m || (n > 0) != (a != nullptr))
            std::abort();
        if (n > 0 && (a[0] != b[0] || a[n - 1] != b[n - 1]))
            std::abort();
        fileRelease(a);
        fileRelease(b);
    }
    fileDBGOut();
    packCloseAll();
    return 0;
}
