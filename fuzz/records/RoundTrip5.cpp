// Slice 5 of the round trips (see RoundTripTable.h).
#include "fuzz/records/RoundTrip.h"

template void fuzz_records::FillSlice<5>(fuzz_records::Table&);
