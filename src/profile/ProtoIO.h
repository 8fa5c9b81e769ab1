#pragma once
// Model records to bytes and back, through the file stores.
//
// Every operation is generic over the record type T; the forms with a second
// type parameter take the serializer S (a type whose static
// Write(record, writer) and Read(record, reader) encode and decode the record
// in the protocol-buffers wire format); the others use
// records::ProtoSerializer, through the type's own writer and reader. An absent record is a nullptr (to save) or an
// empty std::optional (loaded).
//
// Loads, saves and byte-array operations report failure through their result
// and never throw. SerializeToByte64 is the exception: it expects a present
// record and throws engine::wire::WireException when the encoding fails.
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/wire/Error.h"
#include "engine/wire/Reader.h"
#include "engine/wire/Writer.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/XaFileIO.h"
#include "src/records/encoding/ProtoSerializer.h"

class ProtoIO {
 public:
  using DefaultSerializer = records::ProtoSerializer;

  // --- loading through a store

  // Loads one record through `fileIO`. The existence test always asks the
  // local store, whichever store is given.
  template <class T, class S = DefaultSerializer>
  static bool LoadFromFile(const std::string& filename, XaFileIO* fileIO, std::optional<T>& model) {
    model.reset();
    if (!XaFileIO::instance()->FileExists(filename)) return false;
    if (fileIO == nullptr) return false;
    try {
      XaFileIO::ReadStream stream = fileIO->FileReadStream(filename);
      if (!stream) return false;
      const std::string bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
      if (stream->bad()) return false;
      stream.reset();
      std::optional<T> decoded;
      if (!Decode<T, S>(engine::AsBytes(bytes), decoded)) return false;
      model = std::move(decoded);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  template <class T, class S = DefaultSerializer>
  static bool LoadFromFile(const std::string& filename, std::optional<T>& model) {
    return LoadFromFile<T, S>(filename, XaFileIO::instance(), model);
  }
  template <class T, class S = DefaultSerializer>
  static bool LoadFromFileLocal(const std::string& filename, std::optional<T>& model) {
    return LoadFromFile<T, S>(filename, XaFileIO::instance(), model);
  }

  // --- saving through a store

  // Encodes the record (a new empty one for nullptr) and writes its bytes
  // through `fileIO`. With the local store the preferences entry is already
  // committed when the data-folder write fails; the result is false then.
  template <class T, class S = DefaultSerializer>
  static bool SaveToFile(const std::string& filename, XaFileIO* fileIO, const T* model) {
    std::optional<engine::Bytes> bytes = SerializeToByteArray<T, S>(model);
    if (!bytes) {
      engine::Log::Warning("Cannot encode " + filename);
      return false;
    }
    if (fileIO == nullptr) return false;
    engine::IoStatus written;
    try {
      written = fileIO->Write(filename, engine::ByteView(*bytes));
    } catch (const std::exception& e) {
      written = engine::IoStatus::Error(engine::IoCode::Failed, e.what());
    }
    if (!written) {
      engine::Log::Warning("Cannot save " + filename + ": " + written.message);
      return false;
    }
    return true;
  }
  template <class T, class S = DefaultSerializer>
    requires records::Record<T>
  static bool SaveToFile(const std::string& filename, XaFileIO* fileIO, const T& model) {
    return SaveToFile<T, S>(filename, fileIO, &model);
  }
  template <class T, class S = DefaultSerializer>
  static bool SaveToFile(const std::string& filename, const T* model) {
    return SaveToFile<T, S>(filename, XaFileIO::instance(), model);
  }
  template <class T, class S = DefaultSerializer>
    requires records::Record<T>
  static bool SaveToFile(const std::string& filename, const T& model) {
    return SaveToFile<T, S>(filename, XaFileIO::instance(), &model);
  }
  // Through the store the configured cloud-save mode writes through.
  template <class T, class S = DefaultSerializer>
  static bool SaveToFileCS(const std::string& filename, const T* model) {
    return SaveToFile<T, S>(filename, CloudSaveStore::GetDefaultFileIO(), model);
  }
  template <class T, class S = DefaultSerializer>
    requires records::Record<T>
  static bool SaveToFileCS(const std::string& filename, const T& model) {
    return SaveToFileCS<T, S>(filename, &model);
  }

  // --- bytes and Base64 text

  // The record's encoding (a new empty record's for nullptr); nothing on error.
  template <class T, class S = DefaultSerializer>
  static std::optional<engine::Bytes> SerializeToByteArray(const T* model) {
    try {
      const T empty{};
      const T& record = model != nullptr ? *model : empty;
      engine::wire::Result<engine::Bytes> encoded =
          records::EncodeWith([&](engine::wire::Writer& writer) { S::Write(record, writer); });
      if (!encoded) return std::nullopt;
      return std::move(encoded.value());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  template <class T, class S = DefaultSerializer>
    requires records::Record<T>
  static std::optional<engine::Bytes> SerializeToByteArray(const T& model) {
    return SerializeToByteArray<T, S>(&model);
  }

  // A new T decoded from the whole array; false (model absent) on any error.
  template <class T, class S = DefaultSerializer>
  static bool LoadFromByteStream(engine::ByteView encoded, std::optional<T>& model) {
    model.reset();
    try {
      return Decode<T, S>(encoded, model);
    } catch (const std::exception&) {
      model.reset();
      return false;
    }
  }

  // False for absent text or text that is not standard Base64; the empty
  // text decodes to an empty record.
  template <class T, class S = DefaultSerializer>
  static bool LoadFromBase64String(const std::optional<std::string>& text, std::optional<T>& model) {
    model.reset();
    if (!text) return false;
    std::optional<engine::Bytes> bytes = engine::Base64Decode(*text);
    if (!bytes) return false;
    return LoadFromByteStream<T, S>(engine::ByteView(*bytes), model);
  }

  // The Base64 text of the record's encoding; throws on an encoding failure.
  template <class T>
  static std::string SerializeToByte64(const T& model) {
    engine::wire::Result<engine::Bytes> encoded = records::Encode(model);
    if (!encoded) engine::wire::Raise(encoded.error().kind, encoded.error().message);
    return engine::Base64Encode(engine::ByteView(encoded.value()));
  }

  // A deep copy made by encoding and decoding; nothing for nullptr or when
  // the copy does not decode.
  template <class T>
  static std::optional<T> Clone(const T* model) {
    if (model == nullptr) return std::nullopt;
    std::optional<engine::Bytes> bytes = SerializeToByteArray<T>(model);
    if (!bytes) return std::nullopt;
    std::optional<T> copy;
    LoadFromByteStream<T>(engine::ByteView(*bytes), copy);
    return copy;
  }
  template <class T>
    requires records::Record<T>
  static std::optional<T> Clone(const T& model) {
    return Clone<T>(&model);
  }

 private:
  template <class T, class S>
  [[nodiscard]] static bool Decode(engine::ByteView input, std::optional<T>& out) {
    T record{};
    try {
      engine::wire::Reader reader(input);
      S::Read(record, reader);
    } catch (const engine::wire::WireException&) {
      return false;
    }
    out = std::move(record);
    return true;
  }
};
