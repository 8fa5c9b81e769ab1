#include "src/profile/Analytics.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "src/foundation/XaNotificationCenter.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"

void Analytics::EventBase::Send() const {
  if (XaNotificationCenter* bus = XaNotificationCenter::instance()) bus->BroadcastEvent(*this);
}

void Analytics::Init() {
  std::optional<ProtoModels::AnalyticsDAO> loaded;
  if (ProtoIO::LoadFromFile(Filename, XaFileIO::instance(), loaded)) {
    model = std::move(*loaded);
    return;
  }
  model = ProtoModels::AnalyticsDAO{};
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    if (ProtoModels::PlayerModel* player = settings->Model()) model.version = player->version;
}

bool Analytics::Save() { return ProtoIO::SaveToFile(Filename, model); }

void Analytics::SetExited() {
  model.lastTimeWhenExited = engine::Clock::UtcNowTicks();
  Save();
}

float Analytics::secondsTillExited() const {
  const engine::TimeSpan since(engine::Clock::UtcNowTicks() - model.lastTimeWhenExited);
  return static_cast<float>(since.TotalSeconds());
}

void Analytics::IncSessionNum() {
  model.sessionNum += 1;
  Save();
}

void AWSFirehoseAnalyticsConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return;
  if (auto it = json.find("kinesisFirehoseStreamName"); it != json.end() && it->is_string())
    kinesisFirehoseStreamName = it->get<std::string>();
  if (auto it = json.find("sendEventsInEditor"); it != json.end() && it->is_boolean())
    sendEventsInEditor = it->get<bool>();
}
