#include "framework/text/content_manifest.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/big_endian_reader.h"
#include "framework/base/big_endian_writer.h"
#include "framework/base/boxed_int.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/random_source.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/huffman_codec.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/number.h"
#include "runtime/regex.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace ct = content_texts;

namespace {

using Items = rt::Array<rt::Ref<ContentEntry>>;

rt::Ref<ResourceArchive> OpenArchive() {
  if (!FileStorage::FileExists(3, ct::kArchive)) return nullptr;
  return rt::New<ResourceArchive>(FileStorage::ReadFile(3, false, ct::kArchive));
}

rt::ByteArray ArchiveEntry(const rt::Ref<ResourceArchive>& archive, const rt::String& name) {
  return archive && archive->Exists(name) ? archive->ReadAllBytes(name) : rt::ByteArray();
}

void LogError(const rt::Exception& e) {
  if (Config::LogEnabled) Log::Print(rt::String(e.what()));
}

// Runs on the main thread and waits (directly when there is no core or already on it).
void OnMainThread(const std::function<void()>& action) {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (core && !core->IsMainThread()) core->RunOnMainThread(action, true);
  else action();
}

// The developer folder: the engine's data path less its last three components, then the fixed path.
std::filesystem::path DeveloperFolder() {
  std::filesystem::path base(engine::Application::DataPath().ToUtf8());
  for (int i = 0; i < 3; ++i) base = base.parent_path();
  return base / ct::kDeveloperFolder;
}

bool WriteBytes(const std::filesystem::path& path, const rt::ByteArray& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!bytes.IsNull()) out.write(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
  return static_cast<bool>(out);
}

rt::ByteArray ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::ByteArray::FromVector(data);
}

// The table's rows and cells; the text must not end with a row separator.
rt::Array<rt::Array<rt::String>> ReadTable(const rt::ByteArray& bytes) {
  const rt::String text = StringFactory::FromBytes(HuffmanCodec::Decompress(bytes), ct::kCharset);
  const rt::Array<rt::String> rows = StringUtil::Split(text, ct::kRowSeparator);
  rt::Array<rt::Array<rt::String>> out(rows.Length());
  for (int32_t i = 0; i < rows.Length(); ++i) out[i] = StringUtil::Split(rows[i], ct::kColumnSeparator);
  return out;
}

}  // namespace

// ---- items

void ContentEntry::Parse(int32_t row, const rt::String& cell) {
  const rt::Array<rt::String> fields = StringUtil::Split(cell, ct::kFieldSeparator);
  if (fields.Length() < 5) rt::ThrowIndexOutOfRange();
  Id = row;
  Text = fields[0];
  Link = fields[1];
  ImageVariant = fields[2];
  Priority = BoxedInt::Parse(fields[3]);
  const rt::Array<rt::String> items = StringUtil::Split(fields[4], ct::kListSeparator);
  if (items.Length() == 0) rt::ThrowFormat("Content: a cell without a default weight");
  Weights.assign(static_cast<size_t>(items.Length()), {0, 0});
  for (int32_t i = 0; i < items.Length(); ++i) {
    const rt::Array<rt::String> pair = StringUtil::Split(items[i], ct::kPairSeparator);
    Weights[static_cast<size_t>(i)] = {BoxedInt::Parse(pair[0]), BoxedInt::Parse(pair[1])};
  }
}

int32_t ContentEntry::GetWeight() const {
  if (rt::String::IsNullOrEmpty(Text) || rt::String::IsNullOrEmpty(Link)) return 0;
  // A larger number would not fit the shown counts' record.
  if (Id < 0 || Id > kHighestId) return 0;
  if (Id == Config::VersionCode && !Config::HostFlagA) return 0;
  const auto rows = OnlineServiceBase::Instance()->GetTableRows(1, 1);
  bool listed = false;
  for (int32_t i = 0; !rows.IsNull() && i < rows.Length(); ++i) listed = listed || rows[i].id == Id;
  if (!listed) return 0;
  for (size_t i = 1; i < Weights.size(); ++i)
    if (Weights[i][0] == Config::VersionCode && Weights[i][1] != -1) return Weights[i][1];
  const int32_t fallback = Weights.at(0)[1];
  return fallback < 0 ? 0 : fallback;
}

rt::String ContentEntry::GetImageFileName() const {
  // The variant comes from the server: a path part in it would steer the cache's writes.
  static const rt::Regex plain("^[A-Za-z0-9_-]*$");
  const rt::String variant = ImageVariant.IsNull() ? rt::String::Empty() : ImageVariant;
  if (!plain.IsMatch(variant)) return nullptr;
  return rt::String(ct::kImagePrefix) + rt::ToText(Id) + variant + ct::kImageExtension;
}

bool ContentEntry::LoadImageFrom(const rt::Ref<ResourceArchive>& archive, bool fetch) {
  if (Image) return true;
  const rt::String name = GetImageFileName();
  if (name.IsNull()) {
    if (Config::LogEnabled) Log::Print(rt::String(ct::kUnsafeVariantLog) + rt::ToText(Id));
    return false;
  }
  rt::ByteArray bytes = ArchiveEntry(archive, name);
  if (bytes.IsNull()) bytes = ContentManifest::ReadLocalFile(name);
  if (bytes.IsNull() && fetch) {
    const auto reply = OnlineServiceBase::Instance()->FetchEntryUnchecked(name);
    if (!reply.IsNull() && reply.Length() > 0) {
      bytes = reply[0];
      ContentManifest::WriteLocalFile(name, bytes);
    }
  }
  if (!bytes.IsNull()) Image = PixelImage::Load(bytes, -1, -1);
  return static_cast<bool>(Image);
}

bool ContentEntry::LoadImage() {
  if (Image) return true;
  rt::Ref<ResourceArchive> archive;
  try {
    archive = OpenArchive();
    if (archive) LoadImageFrom(archive, false);
  } catch (const rt::Exception& e) {
    LogError(e);
  }
  if (archive) archive->Close();
  return static_cast<bool>(Image);
}

void ContentEntry::ReleaseImage() {
  if (Image) Image->Release();
  Image = nullptr;
}

// ---- the manifest

rt::ByteArray ContentManifest::ReadLocalFile(const rt::String& name) {
  const rt::String local = rt::String(ct::kLocalPrefix) + name;
  if (!FileStorage::FileExists(1, local)) return nullptr;
  return FileStorage::ReadFile(1, true, local);
}

void ContentManifest::WriteLocalFile(const rt::String& name, const rt::ByteArray& bytes) {
  FileStorage::WriteFile(1, true, rt::String(ct::kLocalPrefix) + name, bytes.IsNull() ? rt::ByteArray(0) : bytes);
}

bool ContentManifest::LocalFileExists(const rt::String& name) {
  return FileStorage::FileExists(1, rt::String(ct::kLocalPrefix) + name);
}

void ContentManifest::LoadEntries(const rt::ByteArray& bytes) {
  const auto table = ReadTable(bytes);
  std::vector<Items> slots;
  for (int32_t r = 0; r < table.Length(); ++r) {
    const rt::Array<rt::String>& columns = table[r];
    const int32_t id = BoxedInt::Parse(columns[0]);
    Items row(columns.Length() - 1);
    for (int32_t j = 0; j + 1 < columns.Length(); ++j) {
      auto entry = rt::New<ContentEntry>();
      entry->Parse(id, columns[j + 1]);
      if (!LinkFormat.IsNull() && !entry->Link.Contains(ct::kCompleteLinkMarker))
        entry->Link = StringUtil::Format(LinkFormat, entry->Link);
      if (entry->GetWeight() > 0) row[j] = entry;
    }
    slots.push_back(row);
  }
  std::vector<rt::Ref<ContentEntry>> collected;
  for (int32_t k = Language::GetIndex(); k >= 0 && collected.empty(); --k)
    for (const Items& row : slots)
      if (k < row.Length() && row[k]) collected.push_back(row[k]);
  Entries = Items::FromVector(collected);
}

void ContentManifest::SetLinkFormat() {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  rt::String id = core ? core->GetBundleId() : rt::String();
  if (id.IsNull()) id = rt::String::Empty();
  const int32_t dot = id.LastIndexOf(u'.');
  LinkFormat = rt::String(ct::kLinkBefore) + (dot < 0 ? id : id.Substring(dot + 1)) + ct::kLinkAfter;
}

void ContentManifest::Scan(int32_t wanted) {
  const rt::Ref<OnlineServiceBase> service = OnlineServiceBase::Instance();
  SetLinkFormat();
  const rt::Ref<ResourceArchive> archive = OpenArchive();
  if (!archive) return;
  rt::OnExit closeArchive([&] { archive->Close(); });

  rt::ByteArray version = ReadLocalFile(ct::kVersionFile);
  if (version.IsNull() || version.Length() == 0) version = ArchiveEntry(archive, ct::kVersionFile);
  const rt::String versionText = version.IsNull() ? rt::String::Empty() : StringFactory::FromUtf8(version);

  // A refresh replaces the local table only with a table that parses, and with its version.
  const rt::Array<rt::ByteArray> reply = service->FetchEntry(versionText);
  if (!reply.IsNull() && reply.Length() > 0) {
    bool usable = reply.Length() >= 2 && !reply[0].IsNull() && !reply[1].IsNull();
    if (usable) {
      try {
        LoadEntries(reply[0]);
      } catch (const rt::Exception& e) {
        usable = false;
        if (Config::LogEnabled) Log::Print(rt::String(ct::kRefreshRefusedLog) + rt::String(e.what()));
      }
    } else if (Config::LogEnabled) {
      Log::Print(rt::String(ct::kRefreshRefusedLog) + "the reply has no version block");
    }
    if (usable) {
      WriteLocalFile(ct::kTableFile, reply[0]);
      WriteLocalFile(ct::kVersionFile, reply[1]);
      if (Config::OffDevice) OnMainThread([&] { UpdateDeveloperTable(reply); });
    }
  }

  rt::ByteArray table = ReadLocalFile(ct::kTableFile);
  if (table.IsNull()) table = ArchiveEntry(archive, ct::kTableFile);
  if (table.IsNull()) return;
  LoadEntries(table);
  if (Config::OffDevice) UpdateDeveloperImages(table);

  int32_t length = 0;
  for (int32_t i = 0; i < Entries.Length(); ++i) length = std::max(length, Entries[i]->Id);
  length = std::max(length + 1, ShownCounts.Length());
  rt::Array<int32_t> counts(length);
  for (int32_t i = 0; i < ShownCounts.Length(); ++i) counts[i] = ShownCounts[i];
  ShownCounts = counts;

  std::vector<int32_t> weights(static_cast<size_t>(Entries.Length()));
  for (int32_t i = 0; i < Entries.Length(); ++i) {
    const rt::Ref<ContentEntry>& e = Entries[i];
    int32_t w = e->GetWeight();
    const bool neverShown = e->Id >= 0 && e->Id < ShownCounts.Length() && ShownCounts[e->Id] == 0;
    if (neverShown && e->Priority > 0) w = rt::AddWrap(w, kPriorityBonus);
    if (e->Id == Config::VersionCode && !Config::HostFlagA) w = 0;
    weights[static_cast<size_t>(i)] = w;
  }

  RandomSource random;
  random.SetSeed(static_cast<int32_t>(SystemCalls::NowMillis()));
  std::vector<rt::Ref<ContentEntry>> picked;
  while (static_cast<int32_t>(picked.size()) < wanted) {
    int32_t total = 0;
    for (int32_t w : weights) total = rt::AddWrap(total, w);
    if (total < 1) break;
    const int32_t r = random.NextBelow(total);
    size_t k = 0;
    for (int32_t sum = 0; k < weights.size(); ++k) {
      sum = rt::AddWrap(sum, weights[k]);
      if (sum > r) break;
    }
    if (k >= weights.size()) break;
    const rt::Ref<ContentEntry>& e = Entries[static_cast<int32_t>(k)];
    if (e->LoadImageFrom(archive, true)) picked.push_back(e);
    weights[k] = 0;
  }
  if (static_cast<int32_t>(picked.size()) < wanted) {
    ReleaseImages();
    return;
  }
  Selection = Items::FromVector(picked);
  for (const auto& e : picked)
    if (e->Id >= 0 && e->Id < ShownCounts.Length()) ShownCounts[e->Id] = ShownCounts[e->Id] + 1;
}

void ContentManifest::LoadCached() {
  if (Entries.Length() > 0) return;
  rt::Ref<ResourceArchive> archive;
  try {
    SetLinkFormat();
    archive = OpenArchive();
    if (archive) {
      rt::ByteArray table = ReadLocalFile(ct::kTableFile);
      if (table.IsNull()) table = ArchiveEntry(archive, ct::kTableFile);
      if (!table.IsNull()) LoadEntries(table);
    }
  } catch (const rt::Exception& e) {
    LogError(e);
  }
  if (archive) archive->Close();
}

void ContentManifest::ReleaseImages() {
  for (int32_t i = 0; i < Entries.Length(); ++i)
    if (Entries[i] && Entries[i]->Image) Entries[i]->ReleaseImage();
}

rt::ByteArray ContentManifest::SaveShownCounts() const {
  auto bytes = rt::New<ByteArrayOutput>();
  auto out = rt::New<BigEndianWriter>(bytes);
  out->WriteShort(ShownCounts.Length());
  // A count past 255 stays at 255: wrapping to 0 would make a priority item new again.
  for (int32_t i = 0; i < ShownCounts.Length(); ++i) out->WriteByte(std::min(std::max(ShownCounts[i], 0), 255));
  return bytes->ToArray();
}

void ContentManifest::LoadShownCounts(const rt::ByteArray& bytes) {
  auto in = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(bytes));
  const int32_t n = in->ReadShort();
  // A negative count is no record.
  rt::Array<int32_t> counts(n < 0 ? 0 : n);
  for (int32_t i = 0; i < counts.Length(); ++i) counts[i] = in->ReadUnsignedByte();
  ShownCounts = counts;
}

void ContentManifest::UpdateDeveloperTable(const rt::Array<rt::ByteArray>& reply) {
  const std::filesystem::path folder = DeveloperFolder();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  const std::filesystem::path table = folder / ct::kDeveloperTable;
  const rt::ByteArray old = ReadBytes(table);
  const bool same = !old.IsNull() && old.Length() == reply[0].Length() &&
                    std::equal(old.Data(), old.Data() + old.Length(), reply[0].Data());
  if (!same && WriteBytes(table, reply[0]) && Config::LogEnabled)
    Log::Print(rt::String(ct::kWroteLog) + rt::String::FromUtf8(table.string()) + ct::kWroteLogEnd);
  WriteBytes(folder / ct::kVersionFile, reply[1]);
}

void ContentManifest::UpdateDeveloperImages(const rt::ByteArray& tableBytes) {
  std::vector<std::filesystem::path> missing;
  OnMainThread([&] {
    const std::filesystem::path folder = DeveloperFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::set<std::filesystem::path> seen;
    const auto table = ReadTable(tableBytes);
    for (int32_t r = 0; r < table.Length(); ++r) {
      const int32_t id = BoxedInt::Parse(table[r][0]);
      for (int32_t j = 1; j < table[r].Length(); ++j) {
        auto item = rt::New<ContentEntry>();
        item->Parse(id, table[r][j]);
        const rt::String name = item->GetImageFileName();
        if (name.IsNull()) continue;
        const std::filesystem::path path = folder / name.ToUtf8();
        if (!std::filesystem::exists(path, ec) && seen.insert(path).second) missing.push_back(path);
      }
    }
  });
  for (const auto& path : missing) {
    const auto reply = OnlineServiceBase::Instance()->FetchEntryUnchecked(rt::String::FromUtf8(path.filename().string()));
    if (reply.IsNull() || reply.Length() == 0) continue;
    if (WriteBytes(path, reply[0]) && Config::LogEnabled)
      Log::Print(rt::String(ct::kWroteLog) + rt::String::FromUtf8(path.string()) + ct::kWroteLogEnd);
  }
}

}  // namespace vmf
