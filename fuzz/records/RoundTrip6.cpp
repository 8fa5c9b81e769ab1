// Slice 6 of the round trips (see RoundTripTable.h).
#include "fuzz/records/RoundTrip.h"

template void fuzz_records::FillSlice<6>(fuzz_records::Table&);
