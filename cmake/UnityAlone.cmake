# Library files that the release tree compiles on their own, where it
# compiles each library's other files in batches (TORVAN_UNITY_LIBRARIES).
# A file belongs here only when it includes a system header that clashes with
# one an earlier file of its batch included; a file-scope name (a registration
# flag, a reset hook, a local helper or constant) that clashes with one of an
# earlier file of the batch is given a name of its own instead, or the repeated
# helper is shared. Each file kept out pays the precompiled header's load on
# its own. No file needs it at present.
torvan_unity_alone()
