// Every cue-sport type from 52 to 77 of the family's list (see TypeTable.h).
#include "tests/records/cuesport/TypeTable.h"

TEST(CuesportRecords, Types52To77RoundTripAndEncodeToNothingWhenNew) {
  records::testing::cuesport::ExpectSliceRoundTrips<52, 78>();
}
