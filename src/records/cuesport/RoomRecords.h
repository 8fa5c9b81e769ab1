/*
 * Holds the data that describes online rooms and the message a player sends about himself on
 * entering one, as structs without methods whose Declaration aliases map field numbers to members.
 * Two styles sit side by side: records with an ExtensionStore can be read and written back without
 * losing unfamiliar fields, while those without one keep only what they declare. The catalogue
 * owns its rooms, connection descriptions and name rules by value, and a room in turn owns its
 * formats, ranges and lock condition. Which style a record follows decides how its texts and lists
 * must be tested, so check the member's type before moving code from one to the other.
 */
#pragma once
// Room formats, the room intro message, connection descriptions and the
// catalogue of online cue-sport rooms. The stand-alone `RoomFormats` and the
// intro message drop fields they do not know, write their texts whenever
// present and leave lists absent until read; the catalogue's records keep
// unknown fields and start their texts as "".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/cuesport/SpreadRecords.h"
#include "src/records/cuesport/ValueRecords.h"
#include "src/records/encoding/Declare.h"
#include "src/records/save/CollectionRecords.h"

namespace ProtoModels::Snooker {

// Declared under the name Snooker.RoomFormats, whereas the nested type of the same C++ name is
// Snooker.MultiplayerRooms.RoomFormats. They are unrelated types to the compiler, and turning one
// into the other means copying member by member, including each range.
struct RoomFormats final {
  struct RoomFormatRange final {
    // The struct accepts any pair of numbers: minVersion may exceed maxVersion, and several ranges
    // may cover the same version. A lookup therefore has to settle for itself which match wins,
    // and falls back on defaultFormat only if it is written to do so.
    std::int32_t minVersion = 0;
    std::int32_t maxVersion = 0;
    std::int32_t format = 0;

    using Declaration = records::Declare<"Snooker.RoomFormats.RoomFormatRange",
        records::Field<1, &RoomFormatRange::minVersion>,
        records::Field<2, &RoomFormatRange::maxVersion>,
        records::Field<3, &RoomFormatRange::format>>;
  };

  std::int32_t defaultFormat = 0;
  // Three states are possible: nullopt, an empty list, and a list with entries. Looping over
  // *ranges is undefined behaviour in the first state, so test it beforehand; the catalogue's own
  // ranges member is a plain vector and can be looped over at once.
  std::optional<std::vector<RoomFormatRange>> ranges;  // absent until read

  using Declaration = records::Declare<"Snooker.RoomFormats",
      records::Field<1, &RoomFormats::defaultFormat>,
      records::Field<2, &RoomFormats::ranges>>;
};

struct RoomIntroMessage final {
  // At this scope the name means the stand-alone RoomFormats above, so unfamiliar fields inside it
  // are dropped along with those of the message.
  std::optional<RoomFormats> formats;
  double rankLevel = 0;
  std::int64_t totalCashWon = 0;
  // Absent and empty are different here: nullopt leaves field 4 out, while an engaged but empty
  // string is still written as field 4 with no characters. Assigning "" is therefore not a way to
  // clear the text; use reset(). The same applies to analyticsId and chalkID.
  std::optional<std::string> cueName;
  std::int32_t cueLevel = 0;
  std::optional<std::string> analyticsId;
  std::int32_t gamesPlayed = 0;
  std::int32_t gamesWon = 0;
  // Totals are 64-bit while a room's fee, stakes and prize are 32-bit. Widen before adding:
  // 1,500,000,000 plus 1,500,000,000 exceeds the int32 limit of 2,147,483,647, and signed overflow
  // is undefined behaviour.
  std::int64_t totalCashWonInRoom = 0;
  std::int32_t version = 0;
  std::optional<std::string> chalkID;
  bool isNameVerified = false;
  bool isRegisteredUser = false;
  bool wantsStategame = false;
  // The qualified name picks the type from the enclosing ProtoModels namespace. The member is
  // optional, so a player without statistics is not confused with one whose counts are all zero.
  std::optional<ProtoModels::MultiplayerStats> mutliplayerStats;  // the save's statistics record
  // The highest number this message declares. With no store for unfamiliar fields, a message that
  // arrives with a field 17 loses it once it is read and written again.
  std::int32_t trophies = 0;

  using Declaration = records::Declare<"Snooker.RoomIntroMessage",
      records::Field<1, &RoomIntroMessage::formats>,
      records::Field<2, &RoomIntroMessage::rankLevel>,
      records::Field<3, &RoomIntroMessage::totalCashWon>,
      records::Field<4, &RoomIntroMessage::cueName>,
      records::Field<5, &RoomIntroMessage::cueLevel>,
      records::Field<6, &RoomIntroMessage::analyticsId>,
      records::Field<7, &RoomIntroMessage::gamesPlayed>,
      records::Field<8, &RoomIntroMessage::gamesWon>,
      records::Field<9, &RoomIntroMessage::totalCashWonInRoom>,
      records::Field<10, &RoomIntroMessage::version>,
      records::Field<11, &RoomIntroMessage::chalkID>,
      records::Field<12, &RoomIntroMessage::isNameVerified>,
      records::Field<13, &RoomIntroMessage::isRegisteredUser>,
      records::Field<14, &RoomIntroMessage::wantsStategame>,
      records::Field<15, &RoomIntroMessage::mutliplayerStats>,
      records::Field<16, &RoomIntroMessage::trophies>>;
};

struct ConnectionDescription final {
  struct ConnectionTry final {
    std::int32_t numConnectionTries = 0;
    float timeBetweenConnectTries = 0;
    std::int32_t connectionCriteria = 0;
    float maxSkillLevelDifference = 0;
    // Absent is distinct from a range whose bounds are both zero, so the code that waits has to
    // check for the range before reading its bounds.
    std::optional<SpreadDefinition::FloatRange> waitInRoom;
    std::int32_t repeatTimes = 0;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.ConnectionDescription.ConnectionTry", records::KeepUnknown<&ConnectionTry::extensions>,
        records::Field<1, &ConnectionTry::numConnectionTries>,
        records::Field<2, &ConnectionTry::timeBetweenConnectTries>,
        records::Field<3, &ConnectionTry::connectionCriteria>,
        records::Field<4, &ConnectionTry::maxSkillLevelDifference>,
        records::Field<5, &ConnectionTry::waitInRoom>,
        records::Field<6, &ConnectionTry::repeatTimes>>;
  };

  std::string name;
  // The attempts form a list whose order is part of the data, so sorting or regrouping it changes
  // the description.
  std::vector<ConnectionTry> connectionTry;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.ConnectionDescription", records::KeepUnknown<&ConnectionDescription::extensions>,
      records::Field<1, &ConnectionDescription::name>,
      records::Field<2, &ConnectionDescription::connectionTry>>;
};

struct MultiplayerRooms final {
  // The same fields as the stand-alone RoomFormats, but kept unknown fields.
  struct RoomFormats final {
    struct RoomFormatRange final {
      std::int32_t minVersion = 0;
      std::int32_t maxVersion = 0;
      std::int32_t format = 0;
      // Unknown fields are kept at the level where they were found: one inside a range stays with
      // that range, not with the formats record around it. Replacing a range by a freshly built
      // one discards what its store held.
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomFormats.RoomFormatRange", records::KeepUnknown<&RoomFormatRange::extensions>,
          records::Field<1, &RoomFormatRange::minVersion>,
          records::Field<2, &RoomFormatRange::maxVersion>,
          records::Field<3, &RoomFormatRange::format>>;
    };

    std::int32_t defaultFormat = 0;
    std::vector<RoomFormatRange> ranges;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomFormats", records::KeepUnknown<&RoomFormats::extensions>,
        records::Field<1, &RoomFormats::defaultFormat>,
        records::Field<2, &RoomFormats::ranges>>;
  };

  // One room: 99 fields numbered 1 to 101; 73 and 89 are unknown fields.
  struct RoomInfo final {
    // Position and field number agree only as far as the gaps. The first 72 members are fields 1
    // to 72; connectionFlowType is the 73rd member but field 74, and preferTopView the 88th but
    // field 90. A new member takes a number above 101, as recordings of the catalogue may already
    // use 73 and 89.
    std::string roomSprite;
    bool useRibbonSprite = false;
    std::string ribbonSprite;
    // Optional and separate from useRibbonSprite, so the flag does not promise a colour; check the
    // colour itself.
    std::optional<InternalColor> ribbonColor;
    std::string coinSprite;
    std::int32_t fee = 0;
    std::int32_t numBalls = 0;
    std::int32_t redsConfiguration = 0;
    std::int32_t numLines = 0;
    bool allIn = false;
    std::int32_t minStake = 0;
    std::int32_t maxStake = 0;
    std::int32_t experienceForWin = 0;
    std::int32_t experienceForLose = 0;
    // The room holds only a text here, not an index or pointer into connectionDescriptions, so
    // reordering that list does not disturb it, but renaming an entry is not carried over to the
    // rooms.
    std::string rankedConnectionName;
    std::int32_t minGamesToPlayBeforeOpen = 0;
    bool canUseTopView = false;
    float aimLengthMult = 0;
    std::optional<SpreadDefinition::FloatRange> lengthRange;
    std::int32_t prize = 0;
    std::int32_t room = 0;
    std::string roomName;
    float score = 0;
    std::int32_t EloRatingK = 0;
    std::string overrideWinMsgOnCard;
    std::string overrideFeeMsgOnCard;
    std::string arenaName;
    std::int32_t arenaIndex = 0;
    // Several members share names with PoolGameParams but not numbers: tableConfigIndex is field
    // 29 here and 3 there, aimLengthMult 18 and 24, aimingPressure 52 and 23. Settings must be
    // copied member by member; the encoded form of one record cannot be read as the other.
    std::int32_t tableConfigIndex = 0;
    std::int32_t maxStarRankForEntry = 0;
    float influenceOfSkill = 0;
    float skillOffset = 0;
    float inflounceOfEquipment = 0;
    bool shouldReportToServer = false;
    bool shouldShowIntro = false;
    float stars = 0;
    std::int32_t starsType = 0;
    float racketInfluence = 0;
    float shoeInfluence = 0;
    // A range, unlike ConnectionTry::maxSkillLevelDifference, which is a single float.
    std::optional<SpreadDefinition::FloatRange> maxSkillDifference;
    std::string description;
    bool isElite = false;
    bool canUseShear = false;
    std::optional<SpreadDefinition> spreadDef;
    std::int32_t format = 0;
    // Name lookup finds the nested RoomFormats first, so this is the version that keeps unknown
    // fields. That depends on the nested struct standing above RoomInfo. The single number in
    // format is a member of its own, and formats brings a further defaultFormat with it.
    std::optional<RoomFormats> formats;
    bool disableVisualisePower = false;
    std::optional<LockCondition> lockCondition;
    std::string roomUrl;
    std::string roomNameExtension;
    std::int32_t aimingType = 0;
    float aimingPressure = 0;
    std::int32_t minVersion = 0;
    bool showProfilesInGame = false;
    std::int32_t controlsIndex = 0;
    std::int32_t gameRules = 0;
    std::int32_t lootBoxSeason = 0;
    bool giveLootBox = false;
    // Flag, factor and ball count form one setting spread over three fields. The factor starts at
    // 0, so multiplying by it without looking at the flag would reduce an aiming length to
    // nothing.
    bool useAimingMultWhenLessThanBalls = false;
    float aimingMultWhenLessThenBalls = 0;
    std::int32_t minBallsBeforeAimingMult = 0;
    bool useNominatePockets = false;
    bool use8BallNominatePockets = false;
    float rackVelocityMult = 0;
    // The flag says whether physicsTableIndex counts, since index 0 cannot by itself mean that no
    // table was chosen. overrideBallScale and ballScale work as the same kind of pair, where an
    // unset scale reads as 0.
    bool overrideTableConfig = false;
    std::int32_t physicsTableIndex = 0;
    bool overrideBallScale = false;
    float ballScale = 0;
    std::int32_t bonusForMySeasonCue = 0;
    std::int32_t bonusForMySeasonCueMin = 0;
    std::int32_t bonusForMySeasonCueMax = 0;
    std::int64_t timeIntervalForUpdateSponsorshipsInSeconds = 0;
    std::int32_t connectionFlowType = 0;
    std::string customServerAddress;
    // Stored as an int32, although a TCP or UDP port has 16 bits. Check the range before
    // narrowing: 70000 cast to uint16_t becomes 4464, a different but valid-looking port.
    std::int32_t serverPort = 0;
    std::int32_t connectionProtocol = 0;
    bool isOffline = false;
    std::int32_t maxTimesToGiveLootBox = 0;
    float rewindTime = 0;
    std::string roomStyleBase;
    float maxTimeForPlayerTurn = 0;
    bool useTopViewCameraForShots = false;
    // A text in spite of its name, so it cannot be used in place of the integers tableConfigIndex
    // or physicsTableIndex.
    std::string tableNameConfigIndex;
    bool isGivingSponsorships = false;
    std::vector<TaskProbability> taskProbabilities;
    // Exists beside the single arenaIndex, and either may be filled without the other. As a list
    // of numbers it may arrive packed into one entry or as one entry per value, which
    // AcceptsPacked on field 87 allows for.
    std::vector<std::int32_t> arenaIndexes;
    std::string openLink;
    bool preferTopView = false;
    bool useFx = false;
    bool useFxIfHasFXDefinedInSettings = false;
    // Two separate flags, so a room can be hidden on one platform, on both or on neither.
    bool hideOnAndroid = false;
    bool hideOnIOS = false;
    bool topViewPrimary = false;
    std::int32_t snookersRequiredToWin = 0;
    bool useSnookerStateGameTypeIfPossible = false;
    std::int32_t mt = 0;
    std::int32_t wt = 0;
    std::int32_t lt = 0;
    // A second protocol number next to connectionProtocol, which remains field 77. Both are plain
    // integers starting at 0, so code that changes a room's protocol has to consider both.
    std::int32_t connectionProtocolExtended = 0;
    // Fields 73 and 89 end up here when a catalogue contains them, as do numbers above 101, so a
    // room has to be copied as a whole to keep them.
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.RoomInfo", records::KeepUnknown<&RoomInfo::extensions>,
        records::Field<1, &RoomInfo::roomSprite>,
        records::Field<2, &RoomInfo::useRibbonSprite>,
        records::Field<3, &RoomInfo::ribbonSprite>,
        records::Field<4, &RoomInfo::ribbonColor>,
        records::Field<5, &RoomInfo::coinSprite>,
        records::Field<6, &RoomInfo::fee>,
        records::Field<7, &RoomInfo::numBalls>,
        records::Field<8, &RoomInfo::redsConfiguration>,
        records::Field<9, &RoomInfo::numLines>,
        records::Field<10, &RoomInfo::allIn>,
        records::Field<11, &RoomInfo::minStake>,
        records::Field<12, &RoomInfo::maxStake>,
        records::Field<13, &RoomInfo::experienceForWin>,
        records::Field<14, &RoomInfo::experienceForLose>,
        records::Field<15, &RoomInfo::rankedConnectionName>,
        records::Field<16, &RoomInfo::minGamesToPlayBeforeOpen>,
        records::Field<17, &RoomInfo::canUseTopView>,
        records::Field<18, &RoomInfo::aimLengthMult>,
        records::Field<19, &RoomInfo::lengthRange>,
        records::Field<20, &RoomInfo::prize>,
        records::Field<21, &RoomInfo::room>,
        records::Field<22, &RoomInfo::roomName>,
        records::Field<23, &RoomInfo::score>,
        records::Field<24, &RoomInfo::EloRatingK>,
        records::Field<25, &RoomInfo::overrideWinMsgOnCard>,
        records::Field<26, &RoomInfo::overrideFeeMsgOnCard>,
        records::Field<27, &RoomInfo::arenaName>,
        records::Field<28, &RoomInfo::arenaIndex>,
        records::Field<29, &RoomInfo::tableConfigIndex>,
        records::Field<30, &RoomInfo::maxStarRankForEntry>,
        records::Field<31, &RoomInfo::influenceOfSkill>,
        records::Field<32, &RoomInfo::skillOffset>,
        records::Field<33, &RoomInfo::inflounceOfEquipment>,
        records::Field<34, &RoomInfo::shouldReportToServer>,
        records::Field<35, &RoomInfo::shouldShowIntro>,
        records::Field<36, &RoomInfo::stars>,
        records::Field<37, &RoomInfo::starsType>,
        records::Field<38, &RoomInfo::racketInfluence>,
        records::Field<39, &RoomInfo::shoeInfluence>,
        records::Field<40, &RoomInfo::maxSkillDifference>,
        records::Field<41, &RoomInfo::description>,
        records::Field<42, &RoomInfo::isElite>,
        records::Field<43, &RoomInfo::canUseShear>,
        records::Field<44, &RoomInfo::spreadDef>,
        records::Field<45, &RoomInfo::format>,
        records::Field<46, &RoomInfo::formats>,
        records::Field<47, &RoomInfo::disableVisualisePower>,
        records::Field<48, &RoomInfo::lockCondition>,
        records::Field<49, &RoomInfo::roomUrl>,
        records::Field<50, &RoomInfo::roomNameExtension>,
        records::Field<51, &RoomInfo::aimingType>,
        records::Field<52, &RoomInfo::aimingPressure>,
        records::Field<53, &RoomInfo::minVersion>,
        records::Field<54, &RoomInfo::showProfilesInGame>,
        records::Field<55, &RoomInfo::controlsIndex>,
        records::Field<56, &RoomInfo::gameRules>,
        records::Field<57, &RoomInfo::lootBoxSeason>,
        records::Field<58, &RoomInfo::giveLootBox>,
        records::Field<59, &RoomInfo::useAimingMultWhenLessThanBalls>,
        records::Field<60, &RoomInfo::aimingMultWhenLessThenBalls>,
        records::Field<61, &RoomInfo::minBallsBeforeAimingMult>,
        records::Field<62, &RoomInfo::useNominatePockets>,
        records::Field<63, &RoomInfo::use8BallNominatePockets>,
        records::Field<64, &RoomInfo::rackVelocityMult>,
        records::Field<65, &RoomInfo::overrideTableConfig>,
        records::Field<66, &RoomInfo::physicsTableIndex>,
        records::Field<67, &RoomInfo::overrideBallScale>,
        records::Field<68, &RoomInfo::ballScale>,
        records::Field<69, &RoomInfo::bonusForMySeasonCue>,
        records::Field<70, &RoomInfo::bonusForMySeasonCueMin>,
        records::Field<71, &RoomInfo::bonusForMySeasonCueMax>,
        records::Field<72, &RoomInfo::timeIntervalForUpdateSponsorshipsInSeconds>,
        records::Field<74, &RoomInfo::connectionFlowType>,
        records::Field<75, &RoomInfo::customServerAddress>,
        records::Field<76, &RoomInfo::serverPort>,
        records::Field<77, &RoomInfo::connectionProtocol>,
        records::Field<78, &RoomInfo::isOffline>,
        records::Field<79, &RoomInfo::maxTimesToGiveLootBox>,
        records::Field<80, &RoomInfo::rewindTime>,
        records::Field<81, &RoomInfo::roomStyleBase>,
        records::Field<82, &RoomInfo::maxTimeForPlayerTurn>,
        records::Field<83, &RoomInfo::useTopViewCameraForShots>,
        records::Field<84, &RoomInfo::tableNameConfigIndex>,
        records::Field<85, &RoomInfo::isGivingSponsorships>,
        records::Field<86, &RoomInfo::taskProbabilities>,
        records::Field<87, &RoomInfo::arenaIndexes, records::AcceptsPacked>,
        records::Field<88, &RoomInfo::openLink>,
        records::Field<90, &RoomInfo::preferTopView>,
        records::Field<91, &RoomInfo::useFx>,
        records::Field<92, &RoomInfo::useFxIfHasFXDefinedInSettings>,
        records::Field<93, &RoomInfo::hideOnAndroid>,
        records::Field<94, &RoomInfo::hideOnIOS>,
        records::Field<95, &RoomInfo::topViewPrimary>,
        records::Field<96, &RoomInfo::snookersRequiredToWin>,
        records::Field<97, &RoomInfo::useSnookerStateGameTypeIfPossible>,
        records::Field<98, &RoomInfo::mt>,
        records::Field<99, &RoomInfo::wt>,
        records::Field<100, &RoomInfo::lt>,
        records::Field<101, &RoomInfo::connectionProtocolExtended>>;
  };

  struct UsernameRule final {
    // Kept as plain text: the record neither compiles nor checks the pattern, so a malformed one
    // shows up only where the rule is applied. ignoreCase travels with its own rule and does not
    // affect the others in the list.
    std::string matchPattern;
    bool ignoreCase = false;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"Snooker.MultiplayerRooms.UsernameRule", records::KeepUnknown<&UsernameRule::extensions>,
        records::Field<1, &UsernameRule::matchPattern>,
        records::Field<2, &UsernameRule::ignoreCase>>;
  };

  records::StableList<RoomInfo> rooms;  // large elements: growing the list moves none
  // One number for the whole catalogue, distinct from RoomInfo::minVersion for a single room and
  // from the minVersion of a format range.
  std::int32_t minVersion = 0;
  // A plain vector, unlike rooms: adding a description may move the earlier ones and invalidate
  // references to them.
  std::vector<ConnectionDescription> connectionDescriptions;
  std::vector<UsernameRule> usernameRules;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"Snooker.MultiplayerRooms", records::KeepUnknown<&MultiplayerRooms::extensions>,
      records::Field<1, &MultiplayerRooms::rooms>,
      records::Field<2, &MultiplayerRooms::minVersion>,
      records::Field<3, &MultiplayerRooms::connectionDescriptions>,
      records::Field<4, &MultiplayerRooms::usernameRules>>;
};

}  // namespace ProtoModels::Snooker
