// Checks that screenshots show something: each PNG must decode, have the expected
// size, and hold a picture rather than one flat colour (enough distinct colours and
// enough spread of brightness).
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <set>

// Exits with 2 when no file is named, 1 when at least one file fails and 0 when all pass. A
// failure doesn't end the loop, so one run reports on every file.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: png_check FILE.png...\n");
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        int w = 0, h = 0, channels = 0;
        // The final 3 makes stb convert to RGB whatever the file holds, which is why the loop
        // below steps three bytes per pixel.
        unsigned char* pixels = stbi_load(argv[i], &w, &h, &channels, 3);
        if (!pixels) {
            std::fprintf(stderr, "%s: cannot read (%s)\n", argv[i], stbi_failure_reason());
            ++failures;
            continue;
        }
        std::set<unsigned> colours;
        double sum = 0.0, squares = 0.0;
        const long n = static_cast<long>(w) * h;
        for (long p = 0; p < n; ++p) {
            const unsigned char* px = pixels + 3 * p;
            colours.insert((px[0] << 16) | (px[1] << 8) | px[2]);
            // Rec. 709 weights, which add up to 1, so y stays within 0 to 255.
            const double y = 0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2];
            sum += y;
            squares += y * y;
        }
        stbi_image_free(pixels);
        const double mean = sum / static_cast<double>(n);
        // Standard deviation as the root of the mean square minus the squared mean. On a flat
        // picture rounding can push that difference just below zero, and the max keeps sqrt from
        // returning NaN. Half black and half white gives 127.5.
        const double spread =
            std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
        // Both picture tests are needed: a black and white split has plenty of spread but only 2
        // colours.
        const bool ok = w >= 640 && h >= 360 && colours.size() >= 64 && spread >= 8.0;
        std::printf("%s: %dx%d, %zu colours, brightness spread %.1f%s\n", argv[i], w, h,
                    colours.size(), spread, ok ? "" : "  <- looks blank");
        if (!ok) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
