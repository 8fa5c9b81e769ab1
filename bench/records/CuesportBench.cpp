// Encode and decode of two large cue-sport records by the game's records and
// by protoc-generated code for the same shapes (cuesport.proto), side by side:
// a rooms catalogue of 50 rooms, and a recorded match of 12 breaks with a few
// hundred control actions. protoc's messages are read from our bytes, and
// written back must give the same bytes with nothing left unknown, so both
// sides carry the same fields. Prints the speed ratios.
#include <benchmark/benchmark.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/RatioReporter.h"
#include "cuesport.pb.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/encoding/ProtoSerializer.h"

namespace {

using namespace ProtoModels::Snooker;

float F(int i, float scale) { return scale * static_cast<float>(i % 17 + 1); }

InternalVector3 V3(float x, float y, float z) {
  InternalVector3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

InternalVector4 V4(float x, float y, float z, float w) {
  InternalVector4 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = w;
  return v;
}

SpreadDefinition::FloatRange Range(float min, float max) {
  SpreadDefinition::FloatRange r;
  r.min = min;
  r.max = max;
  return r;
}

SpreadDefinition::SpreadRangePoint Point(int i) {
  SpreadDefinition::SpreadRangePoint p;
  // Each emplace creates the optional part and returns a reference to it, so the loop fills all
  // three in place. The pointers lead into p and are used only while it is still a local. For i =
  // 4 each part gets a value of 0.05 to 0.1 and a range of 2.5 to 7.5.
  for (auto* rp : {&p.spread.emplace(), &p.alphaTop.emplace(), &p.alphaBottom.emplace()}) {
    rp->value = Range(F(i, 0.01f), F(i, 0.02f));
    rp->range = Range(F(i, 0.5f), F(i, 1.5f));
  }
  return p;
}

// --- the rooms catalogue

MultiplayerRooms::RoomInfo Room(int i) {
  // The index runs from 0 to 49. Most fields are derived from it, so the rooms differ in numbers,
  // flags and string lengths while the catalogue is the same on each run.
  MultiplayerRooms::RoomInfo r;
  const std::string n = std::to_string(i);
  r.roomSprite = "room_sprite_" + n;
  r.useRibbonSprite = i % 3 == 0;
  r.ribbonSprite = "ribbon_" + n;
  auto& c = r.ribbonColor.emplace();
  c.r = 0.9f;
  c.g = F(i, 0.05f);
  c.b = 0.2f;
  c.a = 1.0f;
  r.coinSprite = "coin_gold";
  r.fee = 100 * (i + 1);
  r.numBalls = i % 2 ? 15 : 22;
  r.redsConfiguration = i % 4;
  r.numLines = 3;
  // True for the last room only, as the catalogue holds indexes 0 to 49.
  r.allIn = i == 49;
  r.minStake = 50 * (i + 1);
  r.maxStake = 500 * (i + 1);
  r.experienceForWin = 20 + i;
  r.experienceForLose = 5 + i / 2;
  r.rankedConnectionName = "ranked_default";
  r.minGamesToPlayBeforeOpen = i * 2;
  r.canUseTopView = true;
  r.aimLengthMult = 1.0f + F(i, 0.01f);
  r.lengthRange = Range(0.5f, F(i, 0.7f));
  r.prize = 190 * (i + 1);
  r.room = i;
  r.roomName = "City Room " + n;
  r.score = F(i, 10.0f);
  r.EloRatingK = 32;
  // Four rooms in five carry an empty string here, so the data has both filled and empty text.
  r.overrideWinMsgOnCard = i % 5 == 0 ? "WIN BIG" : "";
  r.arenaName = "arena_" + std::to_string(i % 7);
  r.arenaIndex = i % 7;
  r.tableConfigIndex = i % 3;
  r.maxStarRankForEntry = 10 + i;
  r.influenceOfSkill = 0.35f;
  r.skillOffset = F(i, 0.02f);
  r.inflounceOfEquipment = 0.25f;
  r.shouldReportToServer = true;
  r.shouldShowIntro = i % 2 == 0;
  r.stars = F(i, 0.5f);
  r.starsType = 1;
  r.racketInfluence = 0.1f;
  r.shoeInfluence = 0.05f;
  r.maxSkillDifference = Range(0.0f, F(i, 3.0f));
  r.description = "Play in room " + n + " against players of your level";
  // Rooms 41 to 49 are marked, nine of the fifty.
  r.isElite = i > 40;
  auto& spread = r.spreadDef.emplace();
  spread.useInTopView = true;
  auto& sr = spread.spreadRange.emplace();
  sr.min = Point(i);
  // The upper point is taken three indexes further on, so it differs from the lower one. As F
  // wraps at 17 its numbers can also be smaller: for i = 15 the lower point uses a factor of 16
  // and the upper one a factor of 2.
  sr.max = Point(i + 3);
  sr.spreadType = 2;
  sr.lengthRange = Range(0.2f, 2.4f);
  r.format = i % 3;
  auto& formats = r.formats.emplace();
  formats.defaultFormat = 1;
  // The two version ranges follow each other without overlap: 100 to 119 has format 1, and 120 to
  // 139 has format 2.
  for (int k = 0; k < 2; ++k) {
    auto& range = formats.ranges.emplace_back();
    range.minVersion = 100 + k * 20;
    range.maxVersion = 119 + k * 20;
    range.format = k + 1;
  }
  auto& lock = r.lockCondition.emplace();
  lock.lockType = 1;
  lock.numStarsToUnlock = 3 * i;
  lock.levelToUnlock = i / 2;
  lock.achievementsToUnlock = {"first_win", "ten_wins"};
  r.roomUrl = "https://rooms.invalid/" + n;
  r.aimingType = 1;
  r.aimingPressure = 0.8f;
  r.minVersion = 100;
  r.showProfilesInGame = true;
  r.controlsIndex = i % 2;
  r.gameRules = i % 5;
  r.lootBoxSeason = 4;
  r.giveLootBox = true;
  r.useAimingMultWhenLessThanBalls = i % 2 == 1;
  r.aimingMultWhenLessThenBalls = 1.25f;
  r.minBallsBeforeAimingMult = 3;
  r.rackVelocityMult = 1.1f;
  r.physicsTableIndex = i % 4;
  r.ballScale = 1.0f;
  r.bonusForMySeasonCue = 10;
  r.bonusForMySeasonCueMin = 5;
  r.bonusForMySeasonCueMax = 25;
  // The LL suffix makes the product 64 bits wide. Room 0 gets 86400 and room 49 gets 4320000, so
  // the encoded length of this number varies between rooms.
  r.timeIntervalForUpdateSponsorshipsInSeconds = 86400LL * (i + 1);
  r.connectionFlowType = 2;
  r.serverPort = 5055 + i;
  r.connectionProtocol = 1;
  r.maxTimesToGiveLootBox = 3;
  r.rewindTime = 2.5f;
  r.roomStyleBase = "style_" + std::to_string(i % 4);
  r.maxTimeForPlayerTurn = 30.0f;
  r.useTopViewCameraForShots = i % 2 == 0;
  r.tableNameConfigIndex = "table_" + std::to_string(i % 3);
  r.isGivingSponsorships = true;
  for (int k = 0; k < 3; ++k) {
    auto& task = r.taskProbabilities.emplace_back();
    task.probability = 0.2f + 0.1f * static_cast<float>(k);
    task.typeInt = k;
  }
  // The closing 0 is deliberate data: an element of a list has to be encoded even when it is zero,
  // unlike a plain field at its default. Room 0 holds 0, 1, 0.
  r.arenaIndexes = {i % 7, (i + 1) % 7, 0};
  r.preferTopView = i % 3 == 1;
  r.useFx = true;
  r.hideOnIOS = i == 13;
  r.snookersRequiredToWin = i % 3;
  r.mt = 3;
  r.wt = 2;
  r.lt = 1;
  r.connectionProtocolExtended = 7;
  return r;
}

// Beside the 50 rooms the catalogue gets three connection descriptions of three tries each and two
// name rules, so it covers lists inside lists as well.
MultiplayerRooms OurRooms() {
  MultiplayerRooms rooms;
  for (int i = 0; i < 50; ++i) rooms.rooms.push_back(Room(i));
  rooms.minVersion = 100;
  for (int k = 0; k < 3; ++k) {
    // The reference points into the vector and holds only until the next element is added, so each
    // description is finished before the loop comes round again. The other emplace_back calls here
    // are used the same way.
    auto& d = rooms.connectionDescriptions.emplace_back();
    d.name = "connection_" + std::to_string(k);
    for (int t = 0; t < 3; ++t) {
      auto& tr = d.connectionTry.emplace_back();
      tr.numConnectionTries = 3 + t;
      tr.timeBetweenConnectTries = 1.5f;
      tr.connectionCriteria = t;
      tr.maxSkillLevelDifference = 100.0f * static_cast<float>(t + 1);
      tr.waitInRoom = Range(2.0f, 8.0f);
      tr.repeatTimes = 1;
    }
  }
  for (const char* pattern : {"^admin", "moderator$"}) {
    auto& rule = rooms.usernameRules.emplace_back();
    rule.matchPattern = pattern;
    rule.ignoreCase = true;
  }
  return rooms;
}

// --- the recorded match

XaPhyTransform Pose(int i) {
  // Multiplying the index by 3 makes z run through its 17 values in another order than x. Pose(1)
  // has x = 0.14 and z = 0.44, and Pose(17) equals Pose(0).
  XaPhyTransform t;
  t.position = V3(F(i, 0.07f), 0.0285f, F(i * 3, 0.11f));
  t.rotation = V4(0.0f, F(i, 0.05f), 0.0f, 0.99f);
  return t;
}

RecMatch::PlayerActions Actions(int turn) {
  // A turn gets 8 aim, 2 spin and 4 power changes and one each of the last three kinds, 17 in all.
  // With 24 turns the match holds 408 actions. Their times rise from 0.1 to 2.7, all before the
  // hit, which OurMatch places 4 s into the turn.
  RecMatch::PlayerActions a;
  for (int k = 0; k < 8; ++k) {
    auto& aim = a.changeAimActions.emplace_back();
    aim.timeOfAction = 0.1f * static_cast<float>(k + 1);
    aim.aimAngle = F(turn + k, 2.5f);
  }
  for (int k = 0; k < 2; ++k) {
    auto& spin = a.changeSpinAction.emplace_back();
    spin.timeOfAction = 1.0f + 0.2f * static_cast<float>(k);
    auto& s = spin.spin.emplace();
    s.x = 0.1f;
    s.y = -0.2f;
  }
  for (int k = 0; k < 4; ++k) {
    auto& power = a.changePowerActions.emplace_back();
    power.timeOfAction = 2.0f + 0.1f * static_cast<float>(k);
    power.power = 0.2f * static_cast<float>(k + 1);
  }
  auto& cue = a.changeCueAimActions.emplace_back();
  cue.timeOfAction = 2.5f;
  cue.aimAngle = V4(0.0f, 0.38f, 0.0f, 0.92f);
  cue.aimPosition = V3(0.4f, 0.03f, -1.2f);
  auto& dir = a.changeCueDirectionActions.emplace_back();
  dir.timeOfAction = 2.6f;
  dir.worldStart = V3(0.4f, 0.03f, -1.2f);
  dir.worldEnd = V3(-0.3f, 0.03f, 0.8f);
  auto& show = a.changeReboundShowActions.emplace_back();
  show.timeOfAction = 2.7f;
  show.cueReboundShow = true;
  show.directionSpriteShow = true;
  return a;
}

RecMatch OurMatch() {
  RecMatch m;
  // The chain creates the match configuration and then the parameters inside it, and the reference
  // leads into m. The event id below is set through the existing configuration, since a second
  // emplace would discard these parameters.
  auto& params = m.matchConfig.emplace().gameParams.emplace();
  params.tableConfigIndex = 2;
  params.stageType = 1;
  params.matchType = 3;
  params.rulesName = 1;
  params.numBalls = 15;
  params.player1Name = "Giulia";
  params.player2Name = "Marco";
  params.player1Flag = 39;
  params.player2Flag = 49;
  params.arenaIndex = 4;
  params.aimingPressure = 0.8f;
  params.aimLengthMult = 1.2f;
  params.canUseTopView = true;
  params.roomLookName = "look_classic";
  m.matchConfig->eventId = "weekly_cup_12";
  auto& table = m.tableConfig.emplace();
  table.usedTableConfigIndex = 2;
  for (int b = 0; b < 16; ++b) {
    auto& ball = table.ballsOnTable.emplace_back();
    // Ball 0 has type 0; the others alternate, with odd indexes of type 2 and even ones of type 1.
    ball.ballType = b == 0 ? 0 : 1 + b % 2;
    ball.index = b;
  }
  m.minTimeBetweenActionRecord = 0.05f;
  for (const char* name : {"Giulia", "Marco"}) {
    auto& p = m.playersConfig.emplace_back();
    p.name = name;
    p.flag = 39;
    p.avatarUrl = std::string("https://avatars.invalid/") + name;
    p.usedCueIndex = 3;
  }
  // The turn number runs on across breaks, from 0 to 23, because only the inner loop advances it.
  // The second turn of the fourth break is turn 7.
  int turnNo = 0;
  for (int br = 0; br < 12; ++br) {
    auto& brk = m.playerBreaks.emplace_back();
    brk.activePlayer = br % 2;
    for (int t = 0; t < 2; ++t, ++turnNo) {
      auto& turn = brk.playerTurns.emplace_back();
      turn.startTurnTime = 20.0f * static_cast<float>(turnNo);
      auto& state = turn.startState.emplace();
      for (int b = 0; b < 16; ++b) {
        auto& ball = state.ballStates.emplace_back();
        // Balls leave the table in index order, one more every three turns. On turn 0 only ball 0
        // is out; on turn 23, as 23 / 3 is 7, balls 0 to 7 are out and eight remain.
        ball.isInGame = b > turnNo / 3;
        ball.ballIndex = b;
        // The poses shift by one ball per turn, so the same ball has another position in the next
        // turn's state.
        ball.transform = Pose(b + turnNo);
      }
      turn.endTurnReason = 1 + t;
      turn.maxTimeAllowedForTurn = 30.0f;
      auto& hit = turn.hitBallParams.emplace();
      // The times hang together: turn 5 starts at 100, is hit at 104 and ends at 112. The next
      // turn starts at 120, so turns don't overlap.
      hit.hitBallTime = turn.startTurnTime + 4.0f;
      hit.cuePosition = Pose(turnNo);
      auto& motion = hit.cueMotion.emplace();
      motion.velocity = V3(0.5f, 0.0f, F(turnNo, 0.4f));
      motion.angularVelocity = V3(F(turnNo, 1.1f), 0.0f, 0.3f);
      hit.symDeltaTime = 0.005f;
      hit.angle = F(turnNo, 7.0f);
      hit.normPower = 0.65f;
      hit.spin = V3(0.1f, -0.2f, 0.0f);
      // Each turn must have its actions set, because ActionCount reads the optional without
      // testing it.
      turn.playerActions = Actions(turnNo);
      turn.endTurnTime = turn.startTurnTime + 12.0f;
      turn.shotDifficulty = "medium";
      turn.ballType = 1;
      turn.pocketType = turnNo % 6;
      turn.ballCount = 1;
      turn.timeToPot = 3.5f;
      turn.potBallTypes = {1, 0, 2};
      turn.playerId = br % 2;
    }
  }
  m.matchStartTime = 3.0f;
  auto& rank = m.playerRanking.emplace();
  rank.name = "Giulia";
  rank.playerId = "p-0042";
  rank.stars = "57";
  rank.country = "IT";
  rank.score = "18450";
  rank.leaderboardIndex = 12;
  m.playerRankName = "Gold II";
  return m;
}

// The total is counted from the finished record rather than worked out from the loop limits, so
// the printed number stays right when OurMatch changes.
std::size_t ActionCount(const RecMatch& m) {
  std::size_t n = 0;
  for (const auto& b : m.playerBreaks) {
    for (const auto& t : b.playerTurns) {
      const auto& a = *t.playerActions;
      n += a.changeAimActions.size() + a.changeSpinAction.size() + a.changePowerActions.size() +
           a.changeCueAimActions.size() + a.changeCueDirectionActions.size() + a.changeReboundShowActions.size();
    }
  }
  return n;
}

// --- protoc's side, read from our bytes

// True when no message in the tree holds a field its schema lacks.
bool NothingUnknown(const google::protobuf::Message& m) {
  const auto* reflection = m.GetReflection();
  // Unknown fields are kept per message, so this checks one level only and the recursion below
  // covers the nested messages.
  if (!reflection->GetUnknownFields(m).empty()) return false;
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  // ListFields returns only the fields that are set, and repeated ones that aren't empty, so
  // absent submessages are never entered and the recursion ends with the data.
  reflection->ListFields(m, &fields);
  for (const auto* f : fields) {
    // Scalars and strings have no fields of their own, so only message fields need a visit.
    if (f->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (f->is_repeated()) {
      for (int i = 0; i < reflection->FieldSize(m, f); ++i) {
        if (!NothingUnknown(reflection->GetRepeatedMessage(m, f, i))) return false;
      }
    } else if (!NothingUnknown(reflection->GetMessage(m, f))) {
      return false;
    }
  }
  return true;
}

template <class Message, class Record>
bool SameOnBothSides(const char* what, const Record& ours, Message& theirs) {
  // The message passed in is also a result: it is filled from these bytes, and main goes on to
  // time protoc's encoding with it.
  const records::Bytes bytes = *records::Encode(ours);
  const bool parsed = theirs.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  std::string back;
  theirs.SerializeToString(&back);
  // The sizes are compared first because memcmp reads the full length from both buffers. Equal
  // bytes alone don't prove equal schemas: protoc keeps fields it doesn't know and writes them
  // back, so a missing field could pass unnoticed without NothingUnknown.
  const bool same = parsed && back.size() == bytes.size() && std::memcmp(back.data(), bytes.data(), bytes.size()) == 0 &&
                    NothingUnknown(theirs);
  std::printf("%s: %zu bytes; identical to protoc's, nothing unknown to it: %s\n", what, bytes.size(),
              same ? "yes" : "NO");
  return same;
}

template <class Record>
void EncodeRecords(benchmark::State& st, const Record& record) {
  // The result is created and destroyed inside the loop, so both sides pay for allocating their
  // output on each iteration. Reusing the buffer on one side only would tilt the ratio.
  for (auto _ : st) {
    auto bytes = records::Encode(record);
    benchmark::DoNotOptimize(bytes);
  }
}

template <class Message>
void EncodeProtoc(benchmark::State& st, const Message& message) {
  for (auto _ : st) {
    std::string bytes;
    message.SerializeToString(&bytes);
    benchmark::DoNotOptimize(bytes);
  }
}

template <class Record>
void DecodeRecords(benchmark::State& st, const records::Bytes& bytes) {
  for (auto _ : st) {
    auto record = records::Decode<Record>(bytes);
    benchmark::DoNotOptimize(record);
  }
}

template <class Message>
void DecodeProtoc(benchmark::State& st, const std::string& bytes) {
  for (auto _ : st) {
    // A fresh message per iteration matches the fresh record in DecodeRecords. A reused one would
    // keep its memory between parses and save allocations the records can't save.
    Message message;
    message.ParseFromString(bytes);
    benchmark::DoNotOptimize(message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const MultiplayerRooms rooms = OurRooms();
  const RecMatch match = OurMatch();
  std::printf("recorded match: %zu breaks, %zu actions\n", match.playerBreaks.size(), ActionCount(match));
  benchcue::MultiplayerRooms theirRooms;
  benchcue::RecMatch theirMatch;
  // The single & runs both checks even if one fails. That is needed, since each call also fills
  // the message its benchmarks use, and both result lines get printed.
  const bool same = SameOnBothSides("rooms catalogue", rooms, theirRooms) &
                    SameOnBothSides("recorded match", match, theirMatch);
  const records::Bytes roomBytes = *records::Encode(rooms), matchBytes = *records::Encode(match);
  // ParseFromString takes a std::string, so the bytes are copied once here, outside the timing.
  // Both decoders read the same content.
  const std::string theirRoomBytes(roomBytes.begin(), roomBytes.end()), theirMatchBytes(matchBytes.begin(), matchBytes.end());

  // The lambdas capture by reference, so the records, messages and byte buffers must live until
  // the run below has ended; as locals of main they do. The names are looked up again in the Ratio
  // calls and must match them exactly.
  benchmark::RegisterBenchmark("Rooms_Encode_Records", [&](benchmark::State& st) { EncodeRecords(st, rooms); });
  benchmark::RegisterBenchmark("Rooms_Encode_Protoc", [&](benchmark::State& st) { EncodeProtoc(st, theirRooms); });
  benchmark::RegisterBenchmark("Rooms_Decode_Records",
                               [&](benchmark::State& st) { DecodeRecords<MultiplayerRooms>(st, roomBytes); });
  benchmark::RegisterBenchmark("Rooms_Decode_Protoc",
                               [&](benchmark::State& st) { DecodeProtoc<benchcue::MultiplayerRooms>(st, theirRoomBytes); });
  benchmark::RegisterBenchmark("Match_Encode_Records", [&](benchmark::State& st) { EncodeRecords(st, match); });
  benchmark::RegisterBenchmark("Match_Encode_Protoc", [&](benchmark::State& st) { EncodeProtoc(st, theirMatch); });
  benchmark::RegisterBenchmark("Match_Decode_Records", [&](benchmark::State& st) { DecodeRecords<RecMatch>(st, matchBytes); });
  benchmark::RegisterBenchmark("Match_Decode_Protoc",
                               [&](benchmark::State& st) { DecodeProtoc<benchcue::RecMatch>(st, theirMatchBytes); });

  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  // The benchmarks must be registered before this call, and the ratios can be read only after it,
  // once the reporter has received the timings.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A figure above 1 means the records are faster: 3 us for protoc against 2 us for the records is
  // 1.50x.
  std::printf("speed vs protoc (protoc time / records time): rooms encode %.2fx, decode %.2fx; match encode %.2fx, decode %.2fx\n",
              reporter.Ratio("Rooms_Encode_Records", "Rooms_Encode_Protoc"),
              reporter.Ratio("Rooms_Decode_Records", "Rooms_Decode_Protoc"),
              reporter.Ratio("Match_Encode_Records", "Match_Encode_Protoc"),
              reporter.Ratio("Match_Decode_Records", "Match_Decode_Protoc"));
  benchmark::Shutdown();
  // The exit code reflects only whether both sides agree on the bytes. The speeds never make the
  // run fail, and a mismatch still lets the benchmarks run.
  return same ? 0 : 1;
}
