// A local server for end-to-end runs and screenshots of the cross-promotion: the three
// descriptors (/promo.json, /native.json, /more.json), generated icons (/icons/<i>.png)
// and an analytics collector (/collect) that takes what is posted to it.
//
//   promo_server [--apps N] [--version V] [--collected FILE]
//
// Prints the port on the first line, then serves on 127.0.0.1 until standard input
// closes or SIGTERM. Posted batches are appended to FILE when given.
#include "platform/net/TestHttpServer.h"

#include <stb_image_write.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::net::test::CannedAnswer;
using platform::net::test::TestHttpServer;

// Set by the signal handler and read by the main loop; this type is one a handler may safely
// write.
volatile std::sig_atomic_t stop = 0;

struct App {
    const char* title;
    const char* id;
    unsigned color;
};
const App kApps[] = {
    {"Harbor Parking", "com.curbside.harbor", 0x1fc8b4},
    {"Night Valet", "com.curbside.valet", 0x9b5de5},
    {"Truck Yard", "com.curbside.trucks", 0xff8c1a},
    {"Drift Lane", "com.curbside.drift", 0xff4d5a},
    {"Tow Town", "com.curbside.towtown", 0x3a8dff},
    {"Snow Lot", "com.curbside.snowlot", 0x8a93a8},
};

// Adds to the end instead of assigning, so the PNG comes out whole even if the encoder delivers it
// in several pieces.
void append(std::string* out, void* data, int size) {
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A bright tile with a rounded car shape: enough to tell the apps apart.
std::string icon(unsigned color, int index) {
    constexpr int kSide = 128;
    std::vector<unsigned char> px(kSide * kSide * 4);
    // The colour is packed as 0xRRGGBB, so 0x1fc8b4 gives red 31, green 200 and blue 180.
    const float r = static_cast<float>((color >> 16) & 0xff),
                g = static_cast<float>((color >> 8) & 0xff), b = static_cast<float>(color & 0xff);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Darkens downwards, from 1.0 in the top row to about 0.65 in the bottom one.
            const float shade = 1.0f - 0.35f * static_cast<float>(y) / kSide;
            unsigned char* p = &px[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = static_cast<unsigned char>(r * shade);
            p[1] = static_cast<unsigned char>(g * shade);
            p[2] = static_cast<unsigned char>(b * shade);
            p[3] = 255;
            // Offsets from the car's centre at (64, 70), with y growing downwards, so the roof has
            // negative cy and the wheels positive.
            const float cx = static_cast<float>(x) - 64.0f, cy = static_cast<float>(y) - 70.0f;
            const bool body = std::fabs(cx) < 44 && std::fabs(cy) < 14;
            const bool roof = std::fabs(cx + 4) < 24 - (cy + 14) * 0.0f && cy > -34 && cy < -14;
            const bool wheel =
                (std::hypot(cx - 26, cy - 16) < 11) || (std::hypot(cx + 26, cy - 16) < 11);
            // A dashed band in rows 105 to 111, with dashes 12 pixels wide. Each index shifts the
            // pattern by 9 pixels, so icons differ by more than their colour.
            const bool stripe = y > 104 && y < 112 && ((x + index * 9) / 12) % 2 == 0;
            if (body || roof || stripe) p[0] = p[1] = p[2] = 250;
            // Comes after the white shapes so that the wheels cover the part of the body they
            // overlap.
            if (wheel) p[0] = p[1] = p[2] = 30;
        }
    }
    std::string png;
    // The captureless lambda gets the string through the context pointer. The encoder is done when
    // the call returns, so both local buffers live long enough. The last argument is the row
    // stride in bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { append(static_cast<std::string*>(ctx), data, size); },
        &png, kSide, kSide, 4, px.data(), kSide * 4);
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    int apps = 5, version = 1;
    std::string collected;
    // Reads flags in pairs, so a last flag without a value is ignored, as is a pair with an
    // unknown flag.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // The upper bound is the length of kApps, which the loop below indexes.
        if (flag == "--apps") apps = std::clamp(std::stoi(argv[i + 1]), 0, 6);
        if (flag == "--version") version = std::stoi(argv[i + 1]);
        if (flag == "--collected") collected = argv[i + 1];
    }
    // The handler only sets the flag; the loop below sees it after its poll returns, at most about
    // 100 ms later.
    std::signal(SIGTERM, [](int) { stop = 1; });
    // With the signal ignored, writing to a connection the client has closed gives an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Created before the list is built, because the icon URLs come from the server itself.
    TestHttpServer server;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < apps; ++i) {
        list.push_back({{"AppTitle", kApps[i].title},
                        {"IconUrl", server.url("/icons/" + std::to_string(i) + ".png")},
                        {"Id", kApps[i].id}});
        server.answer("/icons/" + std::to_string(i) + ".png",
                      CannedAnswer{.body = icon(kApps[i].color, i),
                                   .headers = {{"Content-Type", "image/png"}}});
    }
    const std::string descriptor =
        nlohmann::json{{"Version", version}, {"AppsList-Android", list}}.dump(2);
    // All three paths give the same descriptor; with --apps 0 its list is an empty array.
    for (const char* path : {"/promo.json", "/native.json", "/more.json"})
        server.answer(path, CannedAnswer{.body = descriptor});
    server.answer("/collect", CannedAnswer{.status = 204});

    std::printf("%d\n", server.port());
    // Output to a pipe is block buffered, so without the flush a parent waiting for the port would
    // not see it while the server runs.
    std::fflush(stdout);
    std::size_t saved = 0;
    while (!stop) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // The timeout makes the loop turn even when the input is silent, so new posts still get
        // saved.
        if (::poll(&in, 1, 100) > 0) {
            char c;
            // A read of 0 means the input was closed, which ends the server. Bytes that do arrive
            // are dropped, one per turn.
            if (::read(STDIN_FILENO, &c, 1) <= 0) break;
        }
        const auto received = server.received();
        if (!collected.empty()) {
            std::ofstream out(collected, std::ios::app);
            // saved counts the requests already looked at, whatever their method, so each post is
            // written once. If 3 were handled and 5 are listed, only indexes 3 and 4 are examined.
            for (; saved < received.size(); ++saved)
                if (received[saved].method == "POST") out << received[saved].body;
        }
    }
    return 0;
}
