#pragma once

#include <cstdint>

/// What the killed game tells its test, one record at a time.
struct KilledGameReport {
    enum Kind : int32_t { Resumed = 1, NoCompany = 2, Founded = 3, Saved = 4 } kind;
    int64_t money = 0;  ///< the company's money as it came back, was founded or was saved
};
