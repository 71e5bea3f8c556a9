/*
 * Parses a table of named entries and its data block from a stream, then answers lookups by name
 * from that table or from files shipped under a base path. Both public constructors and both
 * factories fill the archive through ReadHeader, which sets the table, the name order, the block
 * and the two flags together. A lookup first passes its name through NormaliseName; a path archive
 * then tries the shipped file before FindEntry searches the table. What OpenEntry takes from the
 * block is copied, so such a stream does not depend on the archive afterwards.
 */
#include "framework/media/resource_archive.h"

#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/io_failure.h"
#include "framework/base/string_factory.h"
#include "framework/media/media_texts.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "runtime/regex.h"
#include "runtime/throw.h"

namespace vmf {

namespace mt = media_texts;

namespace {

// Swallowing the failure matters in the catch blocks: a Close that threw there would replace the
// exception about to be rethrown.
void CloseQuietly(const rt::Ref<InputStreamBase>& s) {
  if (!s) return;
  try {
    s->Close();
  } catch (const std::exception&) {
  }
}

}  // namespace

ResourceArchive::ResourceArchive(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  // This stream belongs to the constructor, so it is closed on success and on failure; the other
  // constructor leaves its caller's stream alone.
  rt::Ref<InputStreamBase> in = rt::New<ByteArrayInput>(bytes);
  try {
    ReadHeader(in);
  } catch (...) {
    CloseQuietly(in);
    throw;
  }
  CloseQuietly(in);
}

ResourceArchive::ResourceArchive(const rt::Ref<InputStreamBase>& stream) {
  if (!stream) rt::ThrowNullReference();
  ReadHeader(stream);
}

void ResourceArchive::ReadHeader(const rt::Ref<InputStreamBase>& in) {
  (void)Serializer::ReadInt32(in);  // reserved
  const int32_t dataLength = Serializer::ReadInt32(in);
  const int32_t count = Serializer::ReadInt32(in);
  // These checks come before any loop or block read uses the values. When both are negative, the
  // count's plain exception wins over IOFailure.
  if (count < 0) throw rt::Exception(mt::kNegativeCount);
  if (dataLength < 0) throw IOFailure(mt::kNegativeLength);
  // Nothing is reserved from the counts: a count larger than the data ends in IOFailure once the
  // data runs out, after allocating only for what arrived.
  std::vector<rt::String> names;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t length = Serializer::ReadInt32(in);
    if (length < 0) throw IOFailure(mt::kNegativeLength);
    names.push_back(StringFactory::FromUtf8(Serializer::ReadExactly(in, length)));
  }
  // The table is stored by columns, not by entry: for a count of 2, 8 bytes of offsets, 8 of sizes
  // and 2 flag bytes follow the names, and index i joins them again.
  std::vector<int32_t> offsets, sizes;
  for (int32_t i = 0; i < count; ++i) offsets.push_back(Serializer::ReadInt32(in));
  for (int32_t i = 0; i < count; ++i) sizes.push_back(Serializer::ReadInt32(in));
  const rt::ByteArray flags = Serializer::ReadExactly(in, count);

  std::unordered_map<rt::String, rt::Ref<Entry>> table;
  table.reserve(names.size());  // the names were read, so the count is real
  std::vector<rt::String> order;
  bool folders = false;
  for (int32_t i = 0; i < count; ++i) {
    // Only the key is folded. The entry keeps the stored spelling, which the override lookup uses
    // later.
    const rt::String key = names[static_cast<size_t>(i)].ToLowerInvariant();
    folders = folders || key.IndexOf(u'/') >= 0;
    // Offset and size are stored unchecked here; OpenEntry tests the offset against the block when
    // the entry is opened.
    auto entry = rt::New<Entry>(names[static_cast<size_t>(i)], offsets[static_cast<size_t>(i)],
                                sizes[static_cast<size_t>(i)], flags[i]);
    // emplace leaves an existing key alone, so a repeat is replaced by hand and not added to order
    // again. Names "A.png", "b.png", "a.png" give the order "a.png", "b.png", with "a.png"
    // pointing at the third entry.
    auto [it, added] = table.emplace(key, entry);
    if (added) {
      order.push_back(key);
    } else {
      it->second = entry;
    }
  }
  // The block comes last in the stream; the archive changes only once all of it has arrived.
  rt::ByteArray data = Serializer::ReadExactly(in, dataLength);
  table_ = std::move(table);
  order_ = std::move(order);
  data_ = std::move(data);
  hasFolders_ = folders;
  hasTable_ = true;
}

rt::Ref<ResourceArchive> ResourceArchive::FromPath(const rt::String& basePath) {
  if (basePath.IsNull()) rt::ThrowArgumentNull("basePath");
  rt::Ref<ResourceArchive> a(std::shared_ptr<ResourceArchive>(new ResourceArchive(NoTable{})));
  // "maps" and "maps/" both become "maps/", and the index name is cut back to "maps" plus the
  // extension. The field must be set before OpenShipped runs, because NormaliseName there already
  // depends on it.
  a->basePath_ = basePath.EndsWith("/") ? basePath : basePath + "/";
  const rt::String index = a->basePath_.Substring(0, a->basePath_.Length() - 1) + mt::kArchiveExtension;
  // The first candidate that opens decides: if its header is malformed the failure goes to the
  // caller and the second is not tried. When neither opens, the archive is still returned and
  // serves shipped files without a table.
  for (const rt::String& candidate : {index, a->basePath_ + index}) {
    rt::Ref<InputStreamBase> s = a->OpenShipped(candidate);
    if (!s) continue;
    try {
      a->ReadHeader(s);
    } catch (...) {
      CloseQuietly(s);
      throw;
    }
    CloseQuietly(s);
    break;
  }
  return a;
}

rt::Ref<ResourceArchive> ResourceArchive::FromEmbedded(const rt::String& name) {
  if (name.IsNull()) rt::ThrowArgumentNull("name");
  rt::Ref<ResourceArchive> a(std::shared_ptr<ResourceArchive>(new ResourceArchive(NoTable{})));
  // The dots inside the name get the same pattern text as the leading one, so all of them match
  // alike.
  const rt::String pattern = rt::String(mt::kPatternDot) + name.Replace(".", mt::kPatternDot) + mt::kPatternEnd;
  const rt::Regex regex(pattern);
  for (const rt::String& m : engine::Resources::EmbeddedNames()) {
    if (!regex.IsMatch(m)) continue;
    rt::Ref<rt::Stream> platform = engine::Resources::OpenEmbedded(m);
    // Only the last extension is dropped: "a.b.dat" gives the prefix plus "a.b", and a name
    // without a dot is used whole. This is set only for a compiled-in match.
    const int32_t dot = name.LastIndexOf(u'.');
    a->OverrideFolder = rt::String(mt::kOverridePrefix) + (dot < 0 ? name : name.Substring(0, dot));
    try {
      a->ReadHeader(InputStreamBase::FromStream(platform));
    } catch (...) {
      if (platform) platform->Close();
      throw;
    }
    if (platform) platform->Close();
    return a;
  }
  if (!FileStorage::FileExists(3, name))
    throw rt::Exception(rt::String(mt::kEmbeddedMissingA) + name + mt::kEmbeddedMissingB);
  const rt::ByteArray bytes = FileStorage::ReadFile(3, false, name);
  // A file that exists but reads as null raises the same failure as a missing one, so
  // ByteArrayInput is not built over null.
  if (bytes.IsNull()) throw rt::Exception(rt::String(mt::kEmbeddedMissingA) + name + mt::kEmbeddedMissingB);
  rt::Ref<InputStreamBase> in = rt::New<ByteArrayInput>(bytes);
  try {
    a->ReadHeader(in);
  } catch (...) {
    CloseQuietly(in);
    throw;
  }
  CloseQuietly(in);
  return a;
}

// For a path archive, two extensions, compared without case, are replaced by a third; other
// archives only get the platform localisation. The dot must follow the last slash: in "a.b/c" the
// dot is at 1 and the slash at 3, so the name stays as it is.
rt::String ResourceArchive::NormaliseName(const rt::String& name) const {
  if (name.IsNull()) return name;
  rt::String n = Config::LocalizePlatformText(name);
  if (!IsPathArchive()) return n;
  const int32_t slash = n.LastIndexOf(u'/');
  const int32_t dot = n.LastIndexOf(u'.');
  if (dot < 0 || dot < slash) return n;
  const rt::String ext = n.Substring(dot).ToLowerInvariant();
  if (ext == rt::String(mt::kExtensionA) || ext == rt::String(mt::kExtensionB))
    return n.Substring(0, dot) + mt::kExtensionC;
  return n;
}

// The check sees the joined path, since that is what gets opened. Callers test IsPathArchive
// first, as basePath_ is null otherwise.
rt::String ResourceArchive::ShippedPath(const rt::String& name) const {
  if (name.IsNull()) return name;
  const rt::String path = basePath_ + name;
  if (!engine::Resources::IsSafePath(path.ToUtf8())) return nullptr;
  return path;
}

rt::Ref<ResourceArchive::Entry> ResourceArchive::FindEntry(const rt::String& name) {
  if (name.IsNull() || !hasTable_) return nullptr;
  const rt::String n = NormaliseName(name.Trim()).ToLowerInvariant();
  // Every variant but the plain name lies in a folder: a table without folders can hold only that.
  if (!hasFolders_) {
    // GetCandidateNames localises its argument too, so this shortcut looks up the same plain name
    // that would end the candidate list.
    const rt::String plain = Config::LocalizePlatformText(n);
    if (plain.IndexOf(u'/') >= 0) return nullptr;
    auto it = table_.find(plain.ToLowerInvariant());
    return it == table_.end() ? nullptr : it->second;
  }
  // The first hit wins, so a density or language variant in the table is preferred to the plain
  // name. Candidates are folded again because the folder parts added to them may hold capitals.
  for (const rt::String& c : ResourceLoader::GetCandidateNames(n)) {
    auto it = table_.find(c.ToLowerInvariant());
    if (it != table_.end()) return it->second;
  }
  return nullptr;
}

// Sources are tried in a fixed order: the shipped file of a path archive, the override folder,
// then the data block. An override works only for a name the table already holds, since the entry
// is found first.
rt::Ref<InputStreamBase> ResourceArchive::OpenEntry(const rt::String& name) {
  const rt::String p = NormaliseName(name);
  if (IsPathArchive()) {
    const rt::String path = ShippedPath(p);
    if (!path.IsNull())
      if (rt::Ref<InputStreamBase> s = OpenShipped(path)) return s;
  }
  rt::Ref<Entry> e = FindEntry(p);
  if (!e) return nullptr;
  if (!OverrideFolder.IsNull()) {
    const rt::ByteArray b = ResourceLoader::LoadBytesIn(OverrideFolder, e->name);
    if (!b.IsNull()) return rt::New<ByteArrayInput>(b);
  }
  // The length is unsigned and may point anywhere: check the record against the block in 64 bits.
  const int64_t offset = e->offset;
  const int64_t blockLength = data_.IsNull() ? 0 : data_.Length();
  // The four length bytes must fit before they are read. In a block of 10 bytes, offset 4 leaves
  // room for a payload of up to 2 bytes, while offset 7 fails because 7 + 4 is 11.
  if (offset < 0 || offset + 4 > blockLength) rt::ThrowIndexOutOfRange();
  const uint8_t* d = data_.Data() + offset;
  // Big-endian, widened before shifting so that a high first byte cannot turn the length negative:
  // 00 00 01 02 gives 258.
  const int64_t length = (int64_t{d[0]} << 24) | (int64_t{d[1]} << 16) | (int64_t{d[2]} << 8) | int64_t{d[3]};
  if (offset + 4 + length > blockLength) rt::ThrowIndexOutOfRange();
  rt::ByteArray bytes = rt::ByteArray::FromRange(d + 4, d + 4 + length);
  // The table's size takes part only in this refusal; the payload length comes from the record
  // itself.
  if ((e->flag & 1) != 0 && e->size >= 1) throw rt::Exception(mt::kUnsupportedEntry);
  if (PatchText) bytes = Language::PatchTableText(p, bytes);
  return rt::New<ByteArrayInput>(bytes);
}

rt::ByteArray ResourceArchive::ReadAllBytes(const rt::String& name) {
  const rt::String p = NormaliseName(name);
  if (IsPathArchive()) {
    const rt::String path = ShippedPath(p);
    if (!path.IsNull()) {
      const rt::ByteArray b = FileStorage::ReadFile(3, false, path);
      if (!b.IsNull()) return b;
    }
  }
  // GetSize serves as the existence test, so a missing name can be logged here. A size of 0 is a
  // present entry and goes on.
  if (GetSize(p) == -1) {
    if (Config::LogEnabled) Log::Print(rt::String(mt::kMissingEntry) + p);
    return nullptr;
  }
  rt::Ref<InputStreamBase> in = OpenEntry(p);
  if (!in) return nullptr;
  auto out = rt::New<ByteArrayOutput>();
  try {
    rt::ByteArray buffer(1024);
    // Read returns the number of bytes placed in the buffer, or -1 at the end. Only that many are
    // written, as the rest of the buffer may hold bytes of an earlier round.
    for (int32_t got; (got = in->Read(buffer)) != -1;) out->Write(buffer, 0, got);
  } catch (...) {
    CloseQuietly(in);
    out->Close();
    throw;
  }
  CloseQuietly(in);
  out->Close();
  return out->ToArray();
}

// Shipped and override files are loaded whole to be measured. For a block entry the answer is the
// table's field, which can differ from the length ReadAllBytes returns, because that follows the
// record and any text patching.
int32_t ResourceArchive::GetSize(const rt::String& name) {
  const rt::String p = NormaliseName(name);
  if (IsPathArchive()) {
    const rt::String path = ShippedPath(p);
    if (!path.IsNull()) {
      const rt::ByteArray b = FileStorage::ReadFile(3, false, path);
      if (!b.IsNull()) return b.Length();
    }
  }
  rt::Ref<Entry> e = FindEntry(p);
  if (!e) return -1;
  if (!OverrideFolder.IsNull()) {
    const rt::ByteArray b = ResourceLoader::LoadBytesIn(OverrideFolder, e->name);
    if (!b.IsNull()) return b.Length();
  }
  return e->size;
}

// For a path archive only the shipped file counts; the table is not consulted.
bool ResourceArchive::Exists(const rt::String& name) {
  const rt::String q = NormaliseName(name);
  if (!IsPathArchive()) return static_cast<bool>(FindEntry(q));
  const rt::String path = ShippedPath(q);
  return !path.IsNull() && ShippedExists(path);
}

// Failures count as missing, which lets FromPath go on to its next candidate and OpenEntry fall
// back to the table.
rt::Ref<InputStreamBase> ResourceArchive::OpenShipped(const rt::String& name) {
  try {
    const rt::String q = NormaliseName(name);
    if (q.IsNull()) return nullptr;
    if (ResourceLoader::Exists(q)) return ResourceLoader::OpenStreamIfExists(q);
    const rt::String q2 = q + mt::kArchiveAltExtension;
    if (ResourceLoader::Exists(q2)) return ResourceLoader::OpenStreamIfExists(q2);
  } catch (const std::exception&) {
  }
  return nullptr;
}

bool ResourceArchive::ShippedExists(const rt::String& name) {
  try {
    const rt::String q = NormaliseName(name);
    if (q.IsNull()) return false;
    return ResourceLoader::Exists(q) || ResourceLoader::Exists(q + mt::kArchiveAltExtension);
  } catch (const std::exception&) {
    return false;
  }
}

rt::Array<rt::String> ResourceArchive::GetNames() const {
  if (!hasTable_ || IsPathArchive()) return nullptr;
  return rt::Array<rt::String>::FromVector(order_);
}

void ResourceArchive::Close() {
  // Dropping basePath_ ends the path-archive behaviour and hasTable_ stops FindEntry, so both
  // lookup routes are shut. ReadHeader can fill the archive again.
  data_ = nullptr;
  basePath_ = nullptr;
  table_.clear();
  order_.clear();
  hasFolders_ = false;
  hasTable_ = false;
}

}  // namespace vmf
