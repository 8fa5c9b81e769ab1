// Every cue-sport type from 0 to 25 of the family's list (see TypeTable.h).
#include "tests/records/cuesport/TypeTable.h"

TEST(CuesportRecords, Types0To25RoundTripAndEncodeToNothingWhenNew) {
  records::testing::cuesport::ExpectSliceRoundTrips<0, 26>();
}
