// Module B's record bytes: the seen block (id, value, kind) and the new block (id, kind, value,
// extra, text) in byte blocks 0 and 1, big-endian, written just before the record is.
#include <exception>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/serializer.h"
#include "game/online/online_api.h"

namespace game {

namespace {

using vmf::Serializer;

rt::ByteArray WriteSeen(const std::vector<SeenEntry>& seen) {
  auto out = rt::New<vmf::ByteArrayOutput>();
  Serializer::WriteInt32(out, static_cast<int32_t>(seen.size()));
  for (const SeenEntry& s : seen) {
    Serializer::WriteString(out, s.Id);
    Serializer::WriteInt32(out, s.Value);
    Serializer::WriteInt32(out, s.Kind);
  }
  return out->ToArray();
}

rt::ByteArray WriteNew(const OnlineApi::EntryList& entries) {
  auto out = rt::New<vmf::ByteArrayOutput>();
  Serializer::WriteInt32(out, static_cast<int32_t>(entries.size()));
  for (const auto& e : entries) {
    Serializer::WriteString(out, e->Id);
    Serializer::WriteInt32(out, e->Kind);
    Serializer::WriteInt32(out, e->Value);
    Serializer::WriteInt32(out, e->Extra);
    Serializer::WriteString(out, e->Text);
  }
  return out->ToArray();
}

// The entries are read only while the block has bytes, so a count larger than its data costs
// nothing; an entry cut short raises with the ones before it kept in *out.
void ReadSeen(const rt::ByteArray& block, std::vector<SeenEntry>* out) {
  auto in = rt::New<vmf::ByteArrayInput>(block);
  const int32_t count = Serializer::ReadInt32(in);
  for (int32_t i = 0; i < count && in->Available() > 0; ++i) {
    SeenEntry s;
    s.Id = Serializer::ReadString(in);
    s.Value = Serializer::ReadInt32(in);
    s.Kind = Serializer::ReadInt32(in);
    out->push_back(s);
  }
}

void ReadNew(const rt::ByteArray& block, OnlineApi::EntryList* out) {
  auto in = rt::New<vmf::ByteArrayInput>(block);
  const int32_t count = Serializer::ReadInt32(in);
  for (int32_t i = 0; i < count && in->Available() > 0; ++i) {
    auto e = rt::New<ApiEntry>();
    e->Id = Serializer::ReadString(in);
    e->Kind = Serializer::ReadInt32(in);
    e->Value = Serializer::ReadInt32(in);
    e->Extra = Serializer::ReadInt32(in);
    e->Text = Serializer::ReadString(in);
    out->push_back(e);
  }
}

bool Present(const rt::Ref<vmf::RecordTable>& r, int32_t index) {
  return !r->Blobs.IsNull() && r->Blobs.Length() > index && !r->Blobs[index].IsNull() && r->Blobs[index].Length() > 0;
}

}  // namespace

rt::ByteArray OnlineApi::Save() {
  std::lock_guard<std::mutex> hold(lock_);
  record_->Blobs[kSeenBlock] = WriteSeen(seen_);
  record_->Blobs[kNewBlock] = WriteNew(new_);
  return record_->ToBytes();
}

void OnlineApi::Load(const rt::ByteArray& bytes) {
  // Every part loads what it can; the first failure is raised once all were tried.
  std::exception_ptr failure;
  auto record = NewRecord();
  try {
    record->Load(bytes);
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard<std::mutex> hold(lock_);
  record_ = record;
  if (Present(record, kSeenBlock)) {
    seen_.clear();
    try {
      ReadSeen(record->Blobs[kSeenBlock], &seen_);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    new_.clear();
    if (Present(record, kNewBlock)) {
      try {
        ReadNew(record->Blobs[kNewBlock], &new_);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  record->Ints[kPointsAtLoadInt] = record->Ints[kTotalPointsInt];
  if (failure) std::rethrow_exception(failure);
}

}  // namespace game
