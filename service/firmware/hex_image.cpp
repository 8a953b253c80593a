/*
 * Builds a loader's memory image from its device type's segment layouts, reads Intel-HEX records
 * into it, sums its words and writes it back out as Intel-HEX text. MakeLoaderImage comes first:
 * it fills each segment with its fill value. The reader and StoreImageChecksums reach bytes only
 * through ImageByte, which gives the first segment holding an address, or nothing. The reader
 * places data records at their base plus address, after the device type's remap window.
 * StoreImageChecksums writes the pair that ComputeImageChecksums returns, and ImageHexText leaves
 * out records that hold only fill bytes.
 */
#include "service/firmware/hex_image.h"

#include <algorithm>

#include "platform/base/format.h"
#include "platform/files/text_file.h"

namespace {

// The base of a linear address record, in address units (a segment
// record's: kHexSegmentBaseUnit).
constexpr uint32_t kLinearBaseUnit = 65536;
// A new address record is due wherever the low 16 bits of the offset are 0.
constexpr uint32_t kAddressRecordSpan = 0x10000;
constexpr int kMaxRecordLength = 255;
// Bytes of the two checksum words.
constexpr uint32_t kChecksumBytes = 4;

// Moves an address inside the window by its distance from remapStart: with start 0x100 and target
// 0x800, 0x105 becomes 0x805. The subtraction runs only after address >= remapStart, so it cannot
// wrap.
uint32_t RemappedAddress(uint32_t address, const LoaderDeviceType& type) {
    // The window includes its last address, start + length.
    if (address >= type.remapStart && address - type.remapStart <= type.remapLength) {
        return type.remapTarget + (address - type.remapStart);
    }
    return address;
}

// Little-endian: {0x34, 0x12} gives 0x1234; the caller keeps index + 1 inside the vector.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t index) {
    return static_cast<uint16_t>(bytes[index] | bytes[index + 1] << 8);
}

// A segment record counts its base in 16-byte units, a linear one in 64 KiB units: a linear record
// for 0x10000 has base 1, and its bytes 02 00 00 04 00 01 sum to 7, so it reads :020000040001F9.
std::string AddressRecord(uint32_t address, int addressKind) {
    const uint32_t base =
        addressKind == kSegmentAddressRecords ? address / kHexSegmentBaseUnit : address / kLinearBaseUnit;
    const uint8_t type = addressKind == kSegmentAddressRecords ? kHexSegmentRecord : kHexLinearRecord;
    const uint8_t bytes[] = {2, 0, 0, type, static_cast<uint8_t>(base >> 8), static_cast<uint8_t>(base)};
    return platform::Format(":020000%02X%04lX%02X", unsigned{type}, base, unsigned{HexRecordChecksum(bytes, 6)});
}

// The checksum covers length, both address bytes, the type and the data: for 01 02 03 at 0, the
// bytes 03 00 00 00 01 02 03 sum to 9, giving F7. Only the offset's low 16 bits reach the line.
std::string DataRecord(const uint8_t* data, int length, uint32_t offset) {
    std::vector<uint8_t> bytes = {
        static_cast<uint8_t>(length), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset), kHexDataRecord};
    bytes.insert(bytes.end(), data, data + length);
    std::string line = platform::Format(":%02X%04X00", length, offset & 0xFFFF);
    for (int i = 0; i < length; ++i) line += platform::Format("%02X", unsigned{data[i]});
    return line + platform::Format("%02X", unsigned{HexRecordChecksum(bytes.data(), bytes.size())});
}

}  // namespace

// Layout entries past kMaxImageSegments are dropped; bytes that no record writes keep their
// segment's fill.
LoaderImage MakeLoaderImage(const LoaderDeviceType& type) {
    LoaderImage image;
    for (const SegmentLayout& layout : type.segments) {
        if (image.size() == static_cast<size_t>(kMaxImageSegments)) break;
        ImageSegment segment;
        segment.start = layout.start;
        segment.fill = layout.fill;
        segment.writtenAt = layout.writtenAt;
        segment.bytes.assign(layout.length, layout.fill);
        image.push_back(std::move(segment));
    }
    return image;
}

uint8_t* ImageByte(LoaderImage& image, uint32_t address) {
    for (ImageSegment& segment : image) {
        if (segment.Holds(address)) return &segment.bytes[address - segment.start];
    }
    return nullptr;
}

// Rewinds first. Returns kHexOk only at an end record, and passes any other reader result on
// unchanged. On kHexOutsideImage or kHexUnknownType, number holds the failing address or record
// type; bytes written before the failure stay in the image.
int ReadHexIntoImage(HexTextReader& reader, LoaderImage& image, const LoaderDeviceType& type, uint32_t& number) {
    reader.Rewind();
    uint32_t base = 0;
    uint32_t baseUnit = kHexSegmentBaseUnit;
    HexRecord record;
    for (;;) {
        const int result = ReadHexRecord(reader, record);
        if (result != kHexOk) return result;
        switch (record.type) {
            case kHexDataRecord: {
                // The base holds until the next address record: after a linear base 1, data at
                // 0x0200 goes to 0x10200; after a segment base 0xF000, it goes to 0xF0200.
                uint32_t address = record.address + base * baseUnit;
                for (int i = 0; i < record.length; ++i, ++address) {
                    uint8_t* byte = ImageByte(image, RemappedAddress(address, type));
                    if (byte == nullptr) {
                        number = address;
                        return kHexOutsideImage;
                    }
                    *byte = record.data[static_cast<size_t>(i)];
                }
                break;
            }
            case kHexEndRecord:
                return kHexOk;
            case kHexSegmentRecord:
            case kHexLinearRecord:
                // An address record shorter than its two base bytes is reported as an unknown
                // type.
                if (record.length < 2) {
                    number = record.type;
                    return kHexUnknownType;
                }
                base = static_cast<uint32_t>(record.data[0] << 8 | record.data[1]);
                baseUnit = record.type == kHexSegmentRecord ? kHexSegmentBaseUnit : kLinearBaseUnit;
                break;
            default:
                number = record.type;
                return kHexUnknownType;
        }
    }
}

// The first segment's first word seeds both the sum and the XOR. Every later word is added mod
// 65536 and XORed in, skipping the four bytes at checksumAddress. An odd segment's last byte is
// not summed. An empty image, or a first segment under two bytes, gives default sums.
ImageChecksums ComputeImageChecksums(const LoaderImage& image, const LoaderDeviceType& type) {
    ImageChecksums sums;
    if (image.empty() || image.front().Length() < 2) return sums;
    sums.sum = WordAt(image.front().bytes, 0);
    sums.xorWord = sums.sum;
    bool first = true;
    for (const ImageSegment& segment : image) {
        const size_t words = segment.bytes.size() / 2;
        for (size_t w = first ? 1 : 0; w < words; ++w) {
            const uint32_t address = segment.start + static_cast<uint32_t>(2 * w);
            if (address >= type.checksumAddress && address - type.checksumAddress < kChecksumBytes) continue;
            const uint16_t word = WordAt(segment.bytes, 2 * w);
            sums.sum = static_cast<uint16_t>(sums.sum + word);
            sums.xorWord = static_cast<uint16_t>(sums.xorWord ^ word);
        }
        first = false;
    }
    return sums;
}

// Sum first, then XOR, each low byte first; a byte that no segment holds is skipped.
void StoreImageChecksums(LoaderImage& image, const LoaderDeviceType& type, const ImageChecksums& sums) {
    const uint8_t bytes[kChecksumBytes] = {static_cast<uint8_t>(sums.sum),
                                           static_cast<uint8_t>(sums.sum >> 8),
                                           static_cast<uint8_t>(sums.xorWord),
                                           static_cast<uint8_t>(sums.xorWord >> 8)};
    for (uint32_t i = 0; i < kChecksumBytes; ++i) {
        if (uint8_t* byte = ImageByte(image, type.checksumAddress + i)) *byte = bytes[i];
    }
}

std::string ImageHexText(const LoaderImage& image, int recordLength, int addressKind) {
    if (recordLength < 1 || recordLength > kMaxRecordLength) return {};
    if (addressKind != kSegmentAddressRecords && addressKind != kLinearAddressRecords) return {};
    const uint32_t step = static_cast<uint32_t>(recordLength);
    std::string text;
    for (const ImageSegment& segment : image) {
        // A trailing part shorter than a record is not written.
        for (uint32_t offset = 0; segment.Length() >= step && offset <= segment.Length() - step; offset += step) {
            if (offset % kAddressRecordSpan == 0) text += AddressRecord(segment.Base() + offset, addressKind) + "\n";
            const uint8_t* data = segment.bytes.data() + offset;
            const bool allFill = std::all_of(data, data + step, [&](uint8_t b) { return b == segment.fill; });
            if (!allFill) text += DataRecord(data, recordLength, offset) + "\n";
        }
    }
    return text + ":00000001FF\n";
}

// False when ImageHexText refuses its arguments; otherwise the lines are joined with CR LF and the
// whole file is replaced.
bool WriteImageHexFile(const LoaderImage& image, int recordLength, std::string_view fileName, int addressKind) {
    const std::string text = ImageHexText(image, recordLength, addressKind);
    if (text.empty()) return false;
    return platform::ReplaceFile(fileName, platform::JoinLines(platform::SplitLines(text), platform::LineEnd::kCrLf));
}
