// Fuzz target of the check of a D file before a copy: the first input byte
// picks what lies at the path (the rest of the input as the file; a table's
// worth of records built from the input, perhaps a little shorter or longer;
// a folder; nothing), the rest gives the bytes.
//
// The check tells what the file is by its size and records alone: nothing
// readable is missing (size 0), no bytes empty, more than a table's not a
// table; a file whose records (the last one cut too, once its number is
// there) each name their place or none is a table, or one cut short when it
// holds fewer bytes than a table; any other is not a table. The size given
// is the file's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "parameters/parabase/fuzz/fuzz_work_dir.h"
#include "parameters/parabase/para_base.h"
#include "testsupport/fuzz_input.h"

namespace {

constexpr size_t kRecord = 64;
constexpr size_t kRecords = 1000;
constexpr size_t kTable = kRecord * kRecords;

void Require(bool condition) {
    if (!condition) std::abort();
}

// A table whose records mostly name their place (or none), their other
// bytes from the input; then a few bytes anywhere set from the input, and
// the length moved by a little.
std::vector<uint8_t> TableOf(testsupport::FuzzInput& in) {
    std::vector<uint8_t> table(kTable);
    const uint8_t fill = in.Next();
    for (size_t i = 0; i < kRecords; ++i) {
        uint8_t* record = table.data() + i * kRecord;
        const bool named = ((i + fill) % 3) != 0;
        record[0] = static_cast<uint8_t>(named ? i & 0xFF : 0);
        record[1] = static_cast<uint8_t>(named ? i >> 8 : 0);
        for (size_t b = 2; b < kRecord; ++b) record[b] = static_cast<uint8_t>(fill + b);
    }
    const int edits = in.Next() % 4;
    for (int e = 0; e < edits; ++e) {
        const size_t low = in.Next();
        const size_t at = (low | size_t{in.Next()} << 8 | size_t{in.Next()} << 16) % kTable;
        table[at] = in.Next();
    }
    static const int kMoves[] = {0, 0, 0, -1, 1, -64, 64, -static_cast<int>(kTable) + 1};
    const int move = kMoves[in.Next() % std::size(kMoves)];
    table.resize(static_cast<size_t>(static_cast<int>(kTable) + move), 0x55);
    return table;
}

// What the file is, by its bytes alone.
ParaBase::DFileCheck Expected(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return ParaBase::DFileCheck::kEmpty;
    if (bytes.size() > kTable) return ParaBase::DFileCheck::kNotATable;
    // Every record the file holds, and the one it ends in once its number is
    // there, names its place or none.
    for (size_t i = 0; i * kRecord + 2 <= bytes.size(); ++i) {
        const int number = static_cast<int16_t>(bytes[i * kRecord] | bytes[i * kRecord + 1] << 8);
        if (number != 0 && static_cast<size_t>(number) != i) return ParaBase::DFileCheck::kNotATable;
    }
    return bytes.size() < kTable ? ParaBase::DFileCheck::kCutShort : ParaBase::DFileCheck::kTable;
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
            const std::vector<uint8_t> bytes =
                data[0] % 4 == 0 ? std::vector<uint8_t>(data + 1, data + size) : TableOf(in);
            const std::string path = work.Write("set.00D", bytes.data(), bytes.size());
            Require(ParaBase::CheckDFile(path.c_str(), &reported) == Expected(bytes));
            Require(reported == bytes.size());
            Require(ParaBase::CheckDFile(path.c_str()) == Expected(bytes));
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
