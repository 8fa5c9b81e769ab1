// Every cue-sport type from 26 to 51 of the family's list (see TypeTable.h).
#include "tests/records/cuesport/TypeTable.h"

TEST(CuesportRecords, Types26To51RoundTripAndEncodeToNothingWhenNew) {
  records::testing::cuesport::ExpectSliceRoundTrips<26, 52>();
}
