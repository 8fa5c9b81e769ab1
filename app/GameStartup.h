#pragma once
// What the game does when it starts, before any screen: it takes its data
// folder for the life of the process (a second process on the same folder
// is refused), removes the temporary files that killed writes left there,
// points the resources at their folder and checks that the application's
// own settings are in it, and gives the player's save through the player
// settings, which connect the avatar catalogue to the save and grant the
// experience a save's online results have earned when they load it.
//
// The shell's match runs inside one GameStartup; tests start the game the
// same way.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/DataFolder.h"

class XaPlayerSettings;

namespace shell {

class GameStartup {
 public:
  // `dataFolder` empty: the app's default data folder; `assets` empty: the
  // built-in resources. Nothing, with the reason in `error`, when the game
  // cannot start: the folder is in use or cannot be made, the resources
  // lack the application's settings.
  static std::unique_ptr<GameStartup> Start(const std::filesystem::path& dataFolder,
                                            const std::filesystem::path& assets, std::string& error);

  // Closes the preferences store and releases the data folder.
  ~GameStartup();
  GameStartup(const GameStartup&) = delete;
  GameStartup& operator=(const GameStartup&) = delete;

  const std::filesystem::path& DataFolder() const { return lock_->Folder(); }
  // The player settings over the loaded save (the process-wide singleton),
  // loaded on the first call.
  XaPlayerSettings* Settings() const;

 private:
  explicit GameStartup(std::unique_ptr<engine::DataFolderLock> lock) : lock_(std::move(lock)) {}
  std::unique_ptr<engine::DataFolderLock> lock_;
};

}  // namespace shell
