// Slice 0 of the round trips (see RoundTripTable.h).
#include "fuzz/records/RoundTrip.h"

template void fuzz_records::FillSlice<0>(fuzz_records::Table&);
