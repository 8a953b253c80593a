// What the tests of the Ruvex control panel see of the values its panels
// share.
#pragma once

// The reference variant the last panel found (0 to 2).
int RuvexControlVariantForTesting();
