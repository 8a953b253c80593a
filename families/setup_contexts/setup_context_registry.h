// Which pointers are live setup contexts: a window's user data is an untyped
// pointer, and only one that names a live context may be taken for one.
#pragma once

// Whether `pointer` is a setup context not yet destroyed.
bool IsLiveSetupContext(const void* pointer);
