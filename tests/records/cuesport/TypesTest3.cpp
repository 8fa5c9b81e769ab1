// Every cue-sport type from 78 to 101 of the family's list (see TypeTable.h).
#include "tests/records/cuesport/TypeTable.h"

TEST(CuesportRecords, Types78To101RoundTripAndEncodeToNothingWhenNew) {
  records::testing::cuesport::ExpectSliceRoundTrips<78, 102>();
}
