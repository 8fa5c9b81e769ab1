// Slice 3 of the round trips (see RoundTripTable.h).
#include "fuzz/records/RoundTrip.h"

template void fuzz_records::FillSlice<3>(fuzz_records::Table&);
