// Fuzz target of the check of a D file before a copy: the first input byte
// picks what lies at the path (the rest of the input as the file; a table
// built from the input, with records out of their places perhaps, a little
// shorter or longer; a folder; nothing), the rest gives the bytes.
//
// The check tells what the file is by its size and records alone: nothing
// readable is missing (size 0), no bytes empty, more than a table's not a
// table; a file whose records (the last one cut too, once its number is
// there) each name their place or none is a table, or one cut short when it
// holds fewer bytes than a table; any other is not a table. The size given
// is the file's.
//
// What the file is comes from the D file's layout, not from the check: a
// table is 1000 records of 64 bytes and nothing else, record i belongs to
// parameter i and begins with the number i, low byte first, or with two
// zero bytes where the table has no parameter i. A built table knows what it
// is by how it was made, without reading its bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "parameters/parabase/fuzz/fuzz_work_dir.h"
#include "parameters/parabase/para_base.h"
#include "testsupport/fuzz_input.h"

namespace {

constexpr size_t kRecord = 64;
constexpr size_t kRecords = 1000;
constexpr size_t kTable = kRecord * kRecords;

using Check = ParaBase::DFileCheck;

// Kept a call of its own, so a finding's stack names the line of the rule
// it broke.
[[gnu::noinline]] void Require(bool condition) {
    if (!condition) std::abort();
}

// The first two bytes a record may begin with in its place: the place's
// number, low byte first, or none.
bool MayBeginRecord(const uint8_t* first, size_t place) {
    const uint8_t own[2] = {static_cast<uint8_t>(place % 256), static_cast<uint8_t>(place / 256)};
    const uint8_t none[2] = {0, 0};
    return std::memcmp(first, own, 2) == 0 || std::memcmp(first, none, 2) == 0;
}

// What the layout makes of any bytes.
Check ByLayout(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return Check::kEmpty;
    if (bytes.size() > kTable) return Check::kNotATable;
    for (size_t place = 0; place < kRecords && place * kRecord + 2 <= bytes.size(); ++place) {
        if (!MayBeginRecord(bytes.data() + place * kRecord, place)) return Check::kNotATable;
    }
    return bytes.size() == kTable ? Check::kTable : Check::kCutShort;
}

struct BuiltTable {
    std::vector<uint8_t> bytes;
    Check is = Check::kTable;
};

// A table whose records name their place or none, their other bytes from
// the input; then a few edits: a record given a number not its place's, a
// record copied over another, a byte of a record's other fields set; then
// the length moved by a little. What the file is follows from the numbers
// written where and from the length.
BuiltTable TableOf(testsupport::FuzzInput& in) {
    std::vector<uint8_t> table(kTable);
    // The number each place was given.
    std::vector<int> numbers(kRecords);
    const uint8_t fill = in.Next();
    for (size_t i = 0; i < kRecords; ++i) {
        numbers[i] = ((i + fill) % 3) != 0 ? static_cast<int>(i) : 0;
        uint8_t* record = table.data() + i * kRecord;
        record[0] = static_cast<uint8_t>(numbers[i] & 0xFF);
        record[1] = static_cast<uint8_t>(numbers[i] >> 8);
        for (size_t b = 2; b < kRecord; ++b) record[b] = static_cast<uint8_t>(fill + b);
    }
    const auto place = [&in] {
        const size_t low = in.Next();
        return (low | size_t{in.Next()} << 8) % kRecords;
    };
    const int edits = in.Next() % 4;
    for (int e = 0; e < edits; ++e) {
        const int kind = in.Next() % 3;
        const size_t at = place();
        uint8_t* record = table.data() + at * kRecord;
        if (kind == 0) {
            // Past the place, or below zero: never the place's own nor none.
            const int step = in.Next();
            const int number = step < 128 ? static_cast<int>(at) + 1 + step : step - 256;
            numbers[at] = number;
            record[0] = static_cast<uint8_t>(number & 0xFF);
            record[1] = static_cast<uint8_t>((number >> 8) & 0xFF);
        } else if (kind == 1) {
            const size_t from = place();
            numbers[at] = numbers[from];
            std::memmove(record, table.data() + from * kRecord, kRecord);
        } else {
            const size_t field = 2 + in.Next() % (kRecord - 2);
            record[field] = in.Next();
        }
    }
    // Whole, a byte or a record less or more, a single byte, and cut in or
    // just after the last record's number.
    static const int kMoves[] = {0, 0, 0, -1, 1, -64, 64, -static_cast<int>(kTable) + 1, -63, -62};
    const int move = kMoves[in.Next() % std::size(kMoves)];
    table.resize(static_cast<size_t>(static_cast<int>(kTable) + move), 0x55);

    BuiltTable built{table, table.size() < kTable ? Check::kCutShort : Check::kTable};
    if (table.size() > kTable) built.is = Check::kNotATable;
    for (size_t i = 0; i < kRecords; ++i) {
        const bool held = i * kRecord + 2 <= table.size();
        if (held && numbers[i] != 0 && numbers[i] != static_cast<int>(i)) built.is = Check::kNotATable;
    }
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const parabasefuzz::WorkDirectory& work = *new parabasefuzz::WorkDirectory("torvan_dcheck_fuzz_");
    testsupport::FuzzInput in(data + 1, size - 1);
    size_t reported = 12345;
    switch (data[0] % 4) {
        case 0:
        case 1: {
            BuiltTable file;
            if (data[0] % 4 == 0) {
                file.bytes.assign(data + 1, data + size);
                file.is = ByLayout(file.bytes);
            } else {
                file = TableOf(in);
            }
            const std::string path = work.Write("set.00D", file.bytes.data(), file.bytes.size());
            Require(ParaBase::CheckDFile(path.c_str(), &reported) == file.is);
            Require(reported == file.bytes.size());
            Require(ParaBase::CheckDFile(path.c_str()) == file.is);
            break;
        }
        case 2: {
            const std::string folder = work.File("folder.00D");
            std::filesystem::create_directories(folder);
            Require(ParaBase::CheckDFile(folder.c_str(), &reported) == ParaBase::DFileCheck::kMissing);
            Require(reported == 0);
            break;
        }
        default: {
            Require(ParaBase::CheckDFile(work.File("absent.00D").c_str(), &reported) == ParaBase::DFileCheck::kMissing);
            Require(reported == 0);
            Require(ParaBase::CheckDFile(nullptr, &reported) == ParaBase::DFileCheck::kMissing);
            break;
        }
    }
    return 0;
}
