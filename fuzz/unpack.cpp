// Compressed blocks from arbitrary bytes: a damaged stream or a size header that does not
// match gives no data, never a buffer of undefined content.
#include "files/file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    int n = fileUnpack(data, size, &out);
    if ((n > 0) != (out != nullptr) || n < 0)
        std::abort();
    if (n > 0) {
        volatile unsigned char sum = 0;
        for (int i = 0; i < n; ++i) // every byte was written (MSan/ASan see reads)
            sum = sum + out[i];
    }
    fileRelease(out);
    // The same bytes as a loose compressed file.
    if (!fileWriteAll("fuzz.binz", data, size))
        return 0;
    unsigned char* loose = nullptr;
    int m = fileReadAll("fuzz.binz", &loose);
    if (m != n)
        std::abort();
    fileRelease(loose);
    return 0;
}
