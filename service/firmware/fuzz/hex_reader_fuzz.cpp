// Feeds arbitrary text to the Intel-HEX readers: the image reader of every
// memory layout kind and the loader's raw image reader. The images are made
// once and refilled per input, as a run of the loader tool refills its one
// image.
//
// The image reader succeeds only for records the file check passes (each
// record the reader took, on a line of its own, up to the end record), keeps
// the image's segments at their sizes, and reads the same text the same way
// twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "service/firmware/hex_file_check.h"
#include "service/firmware/hex_image.h"
#include "service/firmware/loader_transfer.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// One type of each memory layout kind: segment records, and linear ones with
// large segments.
constexpr int kTypes[] = {0, 1, 4};

struct Images {
    const LoaderDeviceType* type;
    LoaderImage first;
    LoaderImage second;
};

std::vector<Images>& TheImages() {
    static std::vector<Images> images = [] {
        std::vector<Images> made;
        for (int index : kTypes) {
            const LoaderDeviceType* type = FindLoaderDeviceType(index);
            made.push_back({type, MakeLoaderImage(*type), MakeLoaderImage(*type)});
        }
        return made;
    }();
    return images;
}

void Refill(LoaderImage& image) {
    for (ImageSegment& segment : image) std::fill(segment.bytes.begin(), segment.bytes.end(), segment.fill);
}

// The segments still where and as long as the type lays them out.
bool KeepsLayout(const LoaderImage& image, const LoaderDeviceType& type) {
    if (image.size() > type.segments.size()) return false;
    for (size_t i = 0; i < image.size(); ++i) {
        if (image[i].start != type.segments[i].start || image[i].Length() != type.segments[i].length) return false;
    }
    return image.size() == std::min<size_t>(type.segments.size(), kMaxImageSegments);
}

int HexPair(std::string_view text, size_t at) {
    if (at + 2 > text.size()) return -1;
    int value = 0;
    for (char c : text.substr(at, 2)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The records a successful read took, each on a line of its own: the reader
// allows one line feed before each record, and stops after the end record.
std::string RecordsTaken(std::string_view text) {
    std::string lines;
    size_t at = 0;
    for (;;) {
        if (at < text.size() && text[at] == '\n') ++at;
        Require(at < text.size() && text[at] == ':');
        const int length = HexPair(text, at + 1);
        const int type = HexPair(text, at + 7);
        Require(length >= 0 && type >= 0);
        const size_t characters = 1 + 2 * (5 + static_cast<size_t>(length));
        Require(at + characters <= text.size());
        lines.append(text.substr(at, characters)).append("\n");
        at += characters;
        if (type == kHexEndRecord) return lines;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (Images& images : TheImages()) {
        const LoaderDeviceType& type = *images.type;
        Refill(images.first);
        Refill(images.second);
        HexTextReader reader(text);
        uint32_t number = 0;
        const int result = ReadHexIntoImage(reader, images.first, type, number);
        Require(KeepsLayout(images.first, type));
        HexTextReader again(text);
        uint32_t numberAgain = 0;
        Require(ReadHexIntoImage(again, images.second, type, numberAgain) == result);
        for (size_t i = 0; i < images.first.size(); ++i) Require(images.first[i].bytes == images.second[i].bytes);
        if (result != kHexOk) {
            Require(number == numberAgain);
            continue;
        }
        Require(CheckHexText(RecordsTaken(text)).Passed());
        StoreImageChecksums(images.first, type, ComputeImageChecksums(images.first, type));
        Require(KeepsLayout(images.first, type));
    }
    static std::vector<uint8_t> loader;
    loader.assign(FindLoaderDeviceType(4)->loaderImageSize, 0x00);
    uint32_t position = 0;
    LoadHexImage(text, loader, position);
    Require(loader.size() == FindLoaderDeviceType(4)->loaderImageSize);
    return 0;
}
