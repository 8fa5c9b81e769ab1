#include "src/profile/XaUser.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "src/foundation/Singleton.h"
#include "src/foundation/Xa.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaUID.h"

using XarvelGames::GameServices::APIConfig;
using XarvelGames::GameServices::LoginRequest;
using XarvelGames::GameServices::RequestStatus;
using XarvelGames::GameServices::XaGameServices;

namespace {

XaUser*& Shared() {
  static XaUser* user = nullptr;
  static const bool resetRegistered = (RegisterSingletonReset([] {
                                         delete user;
                                         user = nullptr;
                                       }),
                                       true);
  (void)resetRegistered;
  return user;
}

// A login file written before it was kept private: take the group and
// other permissions away now rather than at its next save.
void TightenPermissions(const std::string& filename) {
  const std::filesystem::path path = XaFileIOLocal::FullPath(filename);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return;
  using std::filesystem::perms;
  if ((status.permissions() & (perms::group_all | perms::others_all)) == perms::none) return;
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write, std::filesystem::perm_options::replace,
                               error);
  if (error) engine::Log::Warning("Cannot make " + path.string() + " private: " + error.message());
}

}  // namespace

XaUser* XaUser::instance() {
  XaUser*& user = Shared();
  if (user == nullptr) user = new XaUser();
  return user;
}

XaUser::XaUser() : XaUser(std::string(DefaultFilename)) {}

XaUser::XaUser(std::string filename_) : filename(std::move(filename_)) {
  XaFileIOLocal::KeepPrivate(filename);
  Load();
}

XaUser::~XaUser() = default;

void XaUser::Load() {
  TightenPermissions(filename);
  std::optional<ProtoModels::XaUserLogin> loaded;
  if (ProtoIO::LoadFromFileLocal(filename, loaded))
    model = std::move(*loaded);
  else
    model = ProtoModels::XaUserLogin{};
}

bool XaUser::Save() {
  if (ProtoIO::SaveToFile(filename, model)) return true;
  engine::Log::Error("Cannot save the login file " + filename);
  return false;
}

std::string XaUser::deviceId() {
  if (!Xa::HasText(model.deviceId)) {
    model.deviceId = XaUID::NewGuid();
    Save();
  }
  return *model.deviceId;
}

bool XaUser::isLoggedIn() const { return Xa::HasText(model.accessToken) && Xa::HasText(model.userId); }

void XaUser::Logout() {
  model.accessToken = "";
  Save();
}

void XaUser::ReloginUser(Completion onComplete) {
  if (onComplete) waiting_.push_back(std::move(onComplete));
  // A login already under way answers every caller.
  if (isLoginRunning()) return;

  LoginRequest::LoginArgs args;
  args.gs = XaGameServices::instance();
  args.config = APIConfig::FromConfiguration();
  args.deviceId = deviceId();
  args.refreshToken = model.refreshToken;
  std::weak_ptr<bool> alive = alive_;
  args.onComplete = [this, alive](LoginRequest& request) {
    if (alive.lock()) OnLoginRequestDone(request);
  };
  auto request = std::make_shared<LoginRequest>(std::move(args));
  if (request->args.gs == nullptr) {
    // No runner (the application is shutting down): the login fails now.
    OnLoginRequestDone(*request);
    return;
  }
  running_ = request;
  request->Run();
}

void XaUser::OnLoginRequestDone(LoginRequest& request) {
  if (request.status() == RequestStatus::Success && request.response()) {
    const LoginRequest::ResponseArgs& response = *request.response();
    lastRelogginTime = engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
    model.accessToken = response.accessToken;
    model.refreshToken = response.refreshToken;
    model.userId = response.userId;
    lastLoginError.clear();
  } else {
    lastLoginError = request.errorText().empty() ? "the login did not complete" : request.errorText();
    // The session is over; the refresh token and the device id stay for
    // the next attempt.
    model.accessToken = "";
    model.userId = "";
  }
  Save();
  running_.reset();
  Finish();
}

void XaUser::Finish() {
  std::vector<Completion> callbacks;
  callbacks.swap(waiting_);
  std::weak_ptr<bool> alive = alive_;
  for (Completion& callback : callbacks) {
    if (!alive.lock()) return;
    callback(*this);
  }
}
