// Where a data set written into a device comes from: what its refusals name.
#pragma once

// A file's base, or the base of another drive (a drive's set copied into
// its twin).
enum class DataSetSource { kFile, kDrive };
