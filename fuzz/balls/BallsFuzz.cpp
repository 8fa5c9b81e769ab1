// Reads arbitrary text as the ball catalogue "BocceBallsDB.json" of the
// main configuration bundle. Checked: a document the catalogue refuses
// throws a standard exception (the bundle logs it and keeps nothing), never
// anything else; a catalogue that reads holds only enumeration values it
// has names for, writes back in the documented form and reads again to the
// very same catalogue; every ball answers its properties at every level,
// including levels out of range that a peer can send.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"

// The UBSan runtime calls this hook at start-up; halt_on_error makes the first report end the
// process, so the fuzzer sees it as a failure.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using Db = BocceBallsDB;

// Aborts in every build, unlike assert, which NDEBUG removes.
void Check(bool condition) {
  if (!condition) std::abort();
}

// A value that FromJson let through without a name stops the run here, when Write reaches it.
std::string Name(Db::BallType t) {
  const std::string n = ToString(t);
  Check(n != "Unknown");
  return n;
}
std::string Name(Db::PropertyType t) {
  const std::string n = ToString(t);
  Check(n != "Unknown");
  return n;
}
std::string Name(CollectableCardType t) {
  const std::string n = ToString(t);
  Check(n != "Unknown");
  return n;
}
// The currency is written as a number, so its range is checked in place of a name.
int Number(CurrencyType c) {
  const int n = static_cast<int>(c);
  Check(n >= 0 && n <= 2);
  return n;
}

nlohmann::json Range(const Db::MinMax& r) { return {{"min", r.min}, {"max", r.max}}; }

nlohmann::json Names(const std::vector<Db::PropertyType>& types) {
  nlohmann::json out = nlohmann::json::array();
  for (auto t : types) out.push_back(Name(t));
  return out;
}

// The catalogue in the form the content writes, enumerations by name.
nlohmann::json Write(const Db& db) {
  // The keys, trailing underscores included, must be the ones FromJson looks up, because the fuzz
  // entry feeds this document back to it and compares the outcome.
  nlohmann::json j;
  j["ballSlotsCount_"] = db.ballSlotsCount_;
  j["useTrails"] = db.useTrails;
  // Set up front because an empty list never enters the loop, which would leave the key out
  // altogether.
  j["ballTypeProperties"] = nlohmann::json::array();
  for (const auto& p : db.ballTypeProperties)
    j["ballTypeProperties"].push_back({{"ballType", Name(p.ballType)}, {"powerMult", p.powerMult}, {"name_", p.name_}});
  j["rollRange"] = Range(db.rollRange);
  j["staticRollRange"] = Range(db.staticRollRange);
  j["restitutionRange"] = Range(db.restitutionRange);
  j["perfectLimitRange"] = Range(db.perfectLimitRange);
  j["scaleRange"] = Range(db.scaleRange);
  j["massMultRange"] = Range(db.massMultRange);
  j["needleWidthRange"] = Range(db.needleWidthRange);
  j["maxWidthOverdriveAngle"] = db.maxWidthOverdriveAngle;
  j["needleFrequencyRange"] = Range(db.needleFrequencyRange);
  j["horizontalOffset"] = Range(db.horizontalOffset);
  j["ballTypePropertyTypes"] = nlohmann::json::array();
  for (const auto& p : db.ballTypePropertyTypes)
    j["ballTypePropertyTypes"].push_back({{"ballType", Name(p.ballType)}, {"propertyTypes", Names(p.propertyTypes)}});
  j["propertyNames"] = nlohmann::json::array();
  for (const auto& p : db.propertyNames)
    j["propertyNames"].push_back({{"propertyType", Name(p.propertyType)}, {"name", p.name}});
  j["propertyTypes_"] = Names(db.propertyTypes_);
  j["propertyLimits_"] = nlohmann::json::array();
  for (const auto& l : db.propertyLimits_) j["propertyLimits_"].push_back({{"type", Name(l.type)}, {"min", l.min}, {"max", l.max}});
  j["balls"] = nlohmann::json::array();
  for (const auto& b : db.balls) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& l : b->levels) {
      nlohmann::json props = nlohmann::json::array();
      for (const auto& p : l.properties) props.push_back({{"propertyType", Name(p.propertyType)}, {"value", p.value}});
      levels.push_back({{"properties", props},
                        {"cardCount", l.cardCount},
                        {"price", {{"cost", l.price.cost}, {"currency", Number(l.price.currency)}}}});
    }
    // The JSON library turns a brace list into an object when each element is a pair led by a
    // string; the four color numbers therefore become an array.
    j["balls"].push_back({{"name", b->name},
                          {"displayName_", b->displayName_},
                          {"hidden", b->hidden},
                          {"ballType", Name(b->ballType)},
                          {"lookTemplate", b->lookTemplateName},
                          {"sprite_", b->sprite_},
                          {"season", b->season},
                          {"cardType", Name(b->cardType)},
                          {"preowned", b->preowned},
                          {"color", {b->color.r, b->color.g, b->color.b, b->color.a}},
                          {"levels", levels}});
  }
  return j;
}

void Use(Db& db) {
  const auto& playing = db.GetPlayingBalls();
  for (const Db::Ball* b : playing) Check(!b->isPalina() && !b->hidden);
  // The default is the first playing ball, or null when none can be played.
  Check(db.GetDefaultBall() == (playing.empty() ? nullptr : playing.front()));
  // An unknown name must fall back to the default, which may itself be null.
  Check(db.GetBallOrDefault("\x01 no such ball") == db.GetDefaultBall());
  // The starting value is also the expected answer for an empty playing list: maxSeason() must
  // then be -1.
  int season = -1;
  for (const Db::Ball* b : playing) season = std::max(season, b->season);
  Check(db.maxSeason() == season);
  std::size_t grouped = 0;
  for (const auto& [type, balls] : db.BallByTypeMap()) grouped += balls.size();
  // The group sizes must add up to the playing list: groups of 2 and 1 fit a list of 3.
  Check(grouped == playing.size());
  for (const Db::Ball* p : db.GetAvailablePalinas()) Check(p->isPalina());

  // Plain numbers 0 to 7 are cast to the enumeration, so the lookups also run for types this
  // catalogue may have no entry for.
  for (int t = 0; t < 8; ++t) {
    const auto type = static_cast<Db::BallType>(t);
    (void)db.BallTypeName(type);
    (void)db.PowerMult(type);
    for (auto pt : db.PropertyTypesForBallType(type)) (void)db.GetPropertyTypeName(pt);
  }
  for (const auto& ball : db.balls) {
    // Each ball points back to its catalogue, and that must be this very object, not another copy.
    Check(ball->ballsDb() == &db);
    // Only some ball of that name is asked for, not this one, so two entries sharing a name still
    // pass.
    Check(db.GetBall(ball->name) != nullptr);
    // With a maxLevel() of 5 this runs from -2 to 7, so both ends are overstepped.
    for (int level = -2; level <= ball->maxLevel() + 2; ++level) {
      for (int p = 0; p < Db::kPropertyTypeCount; ++p) {
        const auto type = static_cast<Db::PropertyType>(p);
        (void)ball->PropertyValue(type, level);
        (void)ball->PropertyFill(db, type, level);
      }
      const auto props = ball->GetBallProperties(level);
      // Even a level out of range must yield an object tied to this catalogue. The getters after
      // it have their results dropped: they are called to let a crash or a sanitizer report show.
      Check(props != nullptr && props->ballsDb == &db);
      (void)props->friction();
      (void)props->staticFriction();
      (void)props->restitution();
      (void)props->scale();
      (void)props->realMassMult();
      (void)props->maxHOffset();
      (void)props->perfectLimit();
      (void)props->needleWidth();
      (void)props->needleFrequency();
      (void)props->typePowerMult();
      (void)props->ballTypeName();
    }
    (void)ball->displayName();
    (void)ball->ballTypeName();
    (void)ball->unlockLabelText();
    (void)BallAndLevel(ball.get(), 3).ToProto();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lambda runs once, on the first input, so the environment variable is read a single time
  // per process.
  static const bool quiet = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  // With exceptions off, broken syntax gives a discarded value instead of a throw, so the catch
  // below deals with FromJson alone.
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;

  Db db;
  try {
    db.FromJson(doc);
  } catch (const std::exception& e) {
    // Refused; anything that is not a standard exception escapes and fails the run.
    engine::Log::Info(std::string("catalogue refused: ") + e.what());
    return 0;
  }
  const nlohmann::json written = Write(db);
  Db again;
  // This read stands outside the try on purpose of the check: if the catalogue refuses its own
  // written form, the exception escapes and fails the run.
  again.FromJson(written);
  // The two catalogues are compared through their JSON, so a field that Write leaves out is not
  // covered.
  Check(Write(again) == written);
  // Use takes the catalogue by mutable reference, so it comes after the comparison and cannot
  // affect it.
  Use(db);
  return 0;
}
