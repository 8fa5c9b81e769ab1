/*
 * Each reply is a tree of small records whose members are bound to field numbers and whose
 * undeclared fields go to an extension store. Pictures are wrapped twice, a picture holding an
 * optional `Data` that in turn holds the optional address, so a reader has to test every level.
 * Three separate picture types exist, one for each profile reply, and only the type in
 * `FriendsProfiles` is shared by two members. The cloud-save files of a friend use the record type
 * of the save family.
 */
#pragma once
// The social-network replies: the login, the player's own profile, the
// friends' profiles with their cloud-save files and the invitable friends.
// Every text here is written whenever it is present, also when empty, and
// each picture's `is_silhouette` is written also when false.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"
#include "src/records/save/CloudSyncRecords.h"

namespace ProtoModels {

struct FBLogin final {
  // Both ids are optional, so a reply can carry one without the other; test each before use.
  std::optional<std::string> fbId;
  std::optional<std::string> pid;  // stored as the backend's player id after a login
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBLogin",
      records::KeepUnknown<&FBLogin::extensions>,
      records::Field<1, &FBLogin::fbId>,
      records::Field<2, &FBLogin::pid>>;
};

struct FBPlayerProfile final {
  struct Picture final {
    // The only picture that carries its size.
    struct Data final {
      // Without the `AlwaysWritten` mark below, a false would be left out like other default
      // values. With it, a picture that is no silhouette still writes field 1.
      bool is_silhouette = false;
      std::optional<std::string> url;
      // A size of 0 may mean that no size was sent, so do not divide by it unchecked.
      std::int32_t width = 0;
      std::int32_t height = 0;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"FBPlayerProfile.Picture.Data",
          records::KeepUnknown<&Data::extensions>,
          records::Field<1, &Data::is_silhouette, records::AlwaysWritten>,
          records::Field<2, &Data::url>,
          records::Field<3, &Data::width>,
          records::Field<4, &Data::height>>;
    };

    // For the address, `picture`, `data` and `url` must each be present, in that order; reading
    // through an empty optional is undefined behaviour.
    std::optional<Data> data;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"FBPlayerProfile.Picture",
        records::KeepUnknown<&Picture::extensions>,
        records::Field<1, &Picture::data>>;
  };

  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<Picture> picture;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FBPlayerProfile",
      records::KeepUnknown<&FBPlayerProfile::extensions>,
      records::Field<1, &FBPlayerProfile::id>,
      records::Field<2, &FBPlayerProfile::name>,
      records::Field<3, &FBPlayerProfile::picture>>;
};

struct FriendsProfiles final {
  struct FriendProfileData final {
    // The type of both the player's picture and a friend's.
    struct Picture final {
      // Declares fields 1 and 2 only. A width sent as field 3 would end up in `extensions`, unlike
      // in `FBPlayerProfile`.
      struct Data final {
        bool is_silhouette = false;
        std::optional<std::string> url;
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"FriendsProfiles.FriendProfileData.Picture.Data",
            records::KeepUnknown<&Data::extensions>,
            records::Field<1, &Data::is_silhouette, records::AlwaysWritten>,
            records::Field<2, &Data::url>>;
      };

      std::optional<Data> data;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"FriendsProfiles.FriendProfileData.Picture",
          records::KeepUnknown<&Picture::extensions>,
          records::Field<1, &Picture::data>>;
    };

    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<Picture> picture;
    // Shares its type with the cloud-save records, so a change there also changes this reply. A
    // friend without files leaves the vector empty.
    std::vector<CloudSyncData::CloudSyncFile> files;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"FriendsProfiles.FriendProfileData",
        records::KeepUnknown<&FriendProfileData::extensions>,
        records::Field<1, &FriendProfileData::id>,
        records::Field<2, &FriendProfileData::name>,
        records::Field<3, &FriendProfileData::picture>,
        records::Field<4, &FriendProfileData::files>>;
  };

  std::optional<std::string> myId;
  std::optional<std::string> myName;
  // Borrows the friend's picture type, which is why `FriendProfileData` has to be defined above
  // this member.
  std::optional<FriendProfileData::Picture> myPicture;
  std::vector<FriendProfileData> profiles;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"FriendsProfiles",
      records::KeepUnknown<&FriendsProfiles::extensions>,
      records::Field<1, &FriendsProfiles::myId>,
      records::Field<2, &FriendsProfiles::myName>,
      records::Field<3, &FriendsProfiles::myPicture>,
      records::Field<4, &FriendsProfiles::profiles>>;
};

struct InvitableFriends final {
  struct InvitableFriend final {
    // Has the same fields as the friends' picture but is a type of its own, with its own
    // registered name. C++ does not convert one into the other; copy the members one by one,
    // including `extensions` if unknown fields are to survive.
    struct Picture final {
      struct Data final {
        bool is_silhouette = false;
        std::optional<std::string> url;
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"InvitableFriends.InvitableFriend.Picture.Data",
            records::KeepUnknown<&Data::extensions>,
            records::Field<1, &Data::is_silhouette, records::AlwaysWritten>,
            records::Field<2, &Data::url>>;
      };

      std::optional<Data> data;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"InvitableFriends.InvitableFriend.Picture",
          records::KeepUnknown<&Picture::extensions>,
          records::Field<1, &Picture::data>>;
    };

    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<Picture> picture;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"InvitableFriends.InvitableFriend",
        records::KeepUnknown<&InvitableFriend::extensions>,
        records::Field<1, &InvitableFriend::id>,
        records::Field<2, &InvitableFriend::name>,
        records::Field<3, &InvitableFriend::picture>>;
  };

  // The invitable friends themselves; an empty vector stands both for none and for a missing
  // field.
  std::vector<InvitableFriend> data;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"InvitableFriends",
      records::KeepUnknown<&InvitableFriends::extensions>,
      records::Field<1, &InvitableFriends::data>>;
};

}  // namespace ProtoModels
