#pragma once
// The player's login at the login service: device id, refresh token, access
// token and user id, kept as one XaUserLogin record in a login file of the
// local store ("l.byte" for the process-wide login; developer logins use
// files of their own).
//
// Login files hold tokens: their data-folder copy is readable by the owning
// user only, and no token ever reaches the log. One login runs at a time per
// login object: a ReloginUser call while one runs waits for that one and
// gets its outcome.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "src/profile/GameServices.h"
#include "src/records/save/SaveRecords.h"

class XaUser {
 public:
  static constexpr const char* DefaultFilename = "l.byte";
  using Completion = std::function<void(XaUser&)>;

  // The process-wide login over "l.byte", made on first read (and dropped by
  // ResetAllSingletons).
  static XaUser* instance();

  XaUser();
  explicit XaUser(std::string filename);
  ~XaUser();
  XaUser(const XaUser&) = delete;
  XaUser& operator=(const XaUser&) = delete;

  // The record from the file; a new empty one when it is missing or does not
  // decode.
  void Load();
  bool Save();

  // The stored device id; a new GUID is stored and saved first when it has
  // no text.
  std::string deviceId();
  const std::optional<std::string>& userAccessToken() const { return model.accessToken; }
  const std::optional<std::string>& userId() const { return model.userId; }
  // Both the access token and the user id have text.
  bool isLoggedIn() const;
  // Clears the access token and saves; the other fields stay.
  void Logout();

  // Starts a login and returns at once; `onComplete` (may be empty) is
  // called exactly once when it has finished, after the record was saved.
  void ReloginUser(Completion onComplete);
  bool isLoginRunning() const { return !running_.expired(); }
  void OnLoginRequestDone(XarvelGames::GameServices::LoginRequest& request);

  std::string filename;
  ProtoModels::XaUserLogin model;
  // Local time of the last successful login; the smallest date-time until then.
  engine::DateTime lastRelogginTime;
  // Why the last login failed; empty after a success.
  std::string lastLoginError;

 private:
  void Finish();

  std::weak_ptr<XarvelGames::GameServices::LoginRequest> running_;
  std::vector<Completion> waiting_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
