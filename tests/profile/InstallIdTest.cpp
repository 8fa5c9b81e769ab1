/*
 * Checks the installation identifiers, which are made once, kept in a file and cached in memory,
 * and the login record with its own device id and tokens. Persistence is tested by restarting,
 * which drops the cached values, or by building another XaUser that reads the stored record. File
 * modes are checked on disk, because login files must end up readable by their owner only.
 */
#include "src/profile/XaUID.h"

#include <gtest/gtest.h>
#include <sys/stat.h>


#include "src/profile/ProtoIO.h"
#include "src/profile/XaFileIO.h"
#include "src/profile/XaUser.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using profile_test::ProfileTest;

// 36 characters: lower-case hexadecimal digits in groups of 8-4-4-4-12.
bool IsGuid(const std::optional<std::string>& text) {
  // The size is tested first, so the loop only sees texts of 36 characters: 32 digits and 4
  // hyphens.
  if (!text || text->size() != 36) return false;
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    // The groups put the hyphens at 8, 8+1+4 = 13, 18 and 23.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

class InstallIdTest : public ProfileTest {
 protected:
  // A new process: identifiers held in memory are forgotten.
  void Restart() {
    // Both steps are needed: the reset drops what is cached in memory, and closing the preferences
    // makes the next read open the store again.
    engine::Loop::Reset();
    engine::Preferences::Close();
  }
};

TEST_F(InstallIdTest, AFirstStartMakesAndKeepsAnIdentifier) {
  const std::optional<std::string> id = XaUID::InstallId();
  ASSERT_TRUE(IsGuid(id));
  EXPECT_EQ(XaFileIO::instance()->ReadText("xauid.txt"), id);
  EXPECT_EQ(DataFolderBytes("xauid.txt"), engine::ToBytes(*id));

  // Later calls use the copy in memory, whatever the file says now.
  ASSERT_TRUE(XaFileIO::instance()->Write("xauid.txt", std::string_view("changed-behind-its-back")));
  EXPECT_EQ(XaUID::InstallId(), id);

  Restart();
  EXPECT_EQ(XaUID::InstallId(), "changed-behind-its-back");
  EXPECT_NE(XaUID::NewGuid(), XaUID::NewGuid());
}

TEST_F(InstallIdTest, AFileWithoutAnIdentifierIsReplacedByANewOne) {
  for (const char* stored : {"", "   \n"}) {
    SCOPED_TRACE(testing::PrintToString(stored));
    ASSERT_TRUE(XaFileIO::instance()->Write("xauid.txt", std::string_view(stored)));
    const std::optional<std::string> id = XaUID::InstallId();
    ASSERT_TRUE(IsGuid(id));
    EXPECT_EQ(XaFileIO::instance()->ReadText("xauid.txt"), id);
    Restart();
    EXPECT_EQ(XaUID::InstallId(), id) << "the new identifier is the one kept";
    // This restart forgets the identifier of this round, so the next one has to look at the blank
    // text it writes.
    Restart();
  }
}

TEST_F(InstallIdTest, ThePrivateIdentifierHasItsOwnFileAndCanBeDrawnAnew) {
  const std::optional<std::string> publicId = XaUID::InstallId();
  const std::optional<std::string> privateId = XaUIDPrivate::InstallId();
  ASSERT_TRUE(IsGuid(privateId));
  EXPECT_NE(privateId, publicId);
  // The reset must make the next call draw a new value and store it, without touching the public
  // identifier checked at the end.
  XaUIDPrivate::Reset();
  const std::optional<std::string> redrawn = XaUIDPrivate::InstallId();
  EXPECT_NE(redrawn, privateId);
  EXPECT_EQ(XaFileIO::instance()->ReadText("xauid_private.txt"), redrawn);
  EXPECT_EQ(XaUID::InstallId(), publicId);
}

class LoginRecordTest : public ProfileTest {};

TEST_F(LoginRecordTest, WithoutALoginFileTheDeviceIdIsMadeAndSaved) {
  XaUser user;
  EXPECT_FALSE(user.isLoggedIn());
  // Asking for the device id is what makes and saves it; the record is read from the file right
  // after this.
  const std::string device = user.deviceId();
  EXPECT_TRUE(IsGuid(device));
  std::optional<ProtoModels::XaUserLogin> stored;
  ASSERT_TRUE(ProtoIO::LoadFromFile("l.byte", stored));
  EXPECT_EQ(stored->deviceId, device);
  EXPECT_EQ(XaUser().deviceId(), device) << "read back by the next login object";

  struct stat info {};
  ASSERT_EQ(::stat(DataFile("l.byte").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LoginRecordTest, LoggedInNeedsATokenAndAUserIdWithText) {
  XaUser user;
  user.model.userId = "u1";
  // Blank text counts as no token, even though the user id is set.
  user.model.accessToken = "   ";
  EXPECT_FALSE(user.isLoggedIn());
  user.model.accessToken = "token";
  EXPECT_TRUE(user.isLoggedIn());
  user.model.refreshToken = "refresh";
  // Logout removes the access token only and saves the record; the refresh token and user id
  // survive, as the second object confirms from the file.
  user.Logout();
  EXPECT_FALSE(user.isLoggedIn());
  EXPECT_EQ(user.userId(), "u1");

  XaUser reread;
  EXPECT_EQ(reread.userAccessToken(), "");
  EXPECT_EQ(reread.model.refreshToken, "refresh");
  EXPECT_EQ(reread.userId(), "u1");
}

TEST_F(LoginRecordTest, ALoginOverAnotherFileLeavesTheDefaultOneAlone) {
  XaUser developer("user1.bytes");
  // The call is made for its side effect, since it creates the id and with it the file.
  developer.deviceId();
  EXPECT_TRUE(XaFileIO::instance()->FileExists("user1.bytes"));
  EXPECT_FALSE(XaFileIO::instance()->FileExists("l.byte"));
  struct stat info {};
  ASSERT_EQ(::stat(DataFile("user1.bytes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LoginRecordTest, AnOlderLoginFileIsMadePrivateWhenRead) {
  ProtoModels::XaUserLogin login;
  login.refreshToken = "r";
  ASSERT_TRUE(ProtoIO::SaveToFile("l.byte", login));
  // The mode is loosened by hand after saving, so the 0600 found below can only come from the
  // XaUser that reads the file.
  ASSERT_EQ(::chmod(DataFile("l.byte").c_str(), 0644), 0);
  XaUser user;
  EXPECT_EQ(user.model.refreshToken, "r");
  struct stat info {};
  ASSERT_EQ(::stat(DataFile("l.byte").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
