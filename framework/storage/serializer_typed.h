// Template part of the serialiser's typed layer; included by serializer.h only.
// The declared type is the C++ type. Kinds, tried in this order: array, bool, unsigned byte,
// signed byte, 16-, 32- and 64-bit integers, float and double, text, Fixed100, enumeration with a
// 32-bit underlying type, and objects (rt::Ref<C>) whose class implements IStreamSerializable.
#pragma once

#include <algorithm>
#include <typeinfo>

namespace vmf {

namespace serializer_detail {

// Names the serialiser through T so that calls on types declared but not yet defined here
// (Fixed100) are looked up when the template is used.
template <class T>
struct Dep {
  using S = Serializer;
};

template <class T>
struct ArrayOf : std::false_type {};
template <class E>
struct ArrayOf<rt::Array<E>> : std::true_type {
  using Element = E;
};

template <class T>
struct SerializableRef : std::false_type {};
template <class C>
struct SerializableRef<rt::Ref<C>> : std::bool_constant<std::is_base_of_v<IStreamSerializable, C>> {
  using Class = C;
};

template <class T>
constexpr bool IsEnum32() {
  if constexpr (std::is_enum_v<T>)
    return sizeof(std::underlying_type_t<T>) == 4;
  else
    return false;
}

// Kinds other than arrays.
template <class T>
constexpr bool kIsPlain = std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> ||
                          std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
                          std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ||
                          std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, rt::String> ||
                          std::is_same_v<T, Fixed100> || IsEnum32<T>() || SerializableRef<T>::value;

template <class T>
constexpr bool kIsSupported = ArrayOf<T>::value || kIsPlain<T>;

template <class T>
rt::String NameOf() {
  if constexpr (requires { rt::TypeName<T>::Get(); })
    return rt::TypeName<T>::Get();
  else if constexpr (requires { T::element_type::StaticClassName(); })
    return T::element_type::StaticClassName();
  else
    return typeid(T).name();
}

template <class T>
void WritePlain(const Serializer::Out& out, const T& v) {
  using S = typename Dep<T>::S;
  if constexpr (std::is_same_v<T, bool>)
    S::WriteBoolean(out, v);
  else if constexpr (std::is_same_v<T, uint8_t>)
    S::WriteUInt8(out, v);
  else if constexpr (std::is_same_v<T, int8_t>)
    S::WriteInt8(out, v);
  else if constexpr (std::is_same_v<T, int16_t>)
    S::WriteInt16(out, v);
  else if constexpr (std::is_same_v<T, uint16_t>)
    S::WriteUInt16(out, v);
  else if constexpr (std::is_same_v<T, int32_t>)
    S::WriteInt32(out, v);
  else if constexpr (std::is_same_v<T, uint32_t>)
    S::WriteUInt32(out, v);
  else if constexpr (std::is_same_v<T, int64_t>)
    S::WriteInt64(out, v);
  else if constexpr (std::is_same_v<T, uint64_t>)
    S::WriteUInt64(out, v);
  else if constexpr (std::is_same_v<T, float>)
    S::WriteFloat32(out, v);
  else if constexpr (std::is_same_v<T, double>)
    S::WriteFloat64(out, v);
  else if constexpr (std::is_same_v<T, rt::String>)
    S::WriteString(out, v);
  else if constexpr (std::is_same_v<T, Fixed100>)
    S::WriteFixed100(out, v);
  else if constexpr (IsEnum32<T>())
    S::WriteInt32(out, static_cast<int32_t>(v));
  else if constexpr (SerializableRef<T>::value)
    S::WriteSerializable(out, v);
}

template <class T>
T ReadPlain(const Serializer::In& in) {
  using S = typename Dep<T>::S;
  if constexpr (std::is_same_v<T, bool>)
    return S::ReadBoolean(in);
  else if constexpr (std::is_same_v<T, uint8_t>)
    return S::ReadUInt8(in);
  else if constexpr (std::is_same_v<T, int8_t>)
    return S::ReadInt8(in);
  else if constexpr (std::is_same_v<T, int16_t>)
    return S::ReadInt16(in);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return S::ReadUInt16(in);
  else if constexpr (std::is_same_v<T, int32_t>)
    return S::ReadInt32(in);
  else if constexpr (std::is_same_v<T, uint32_t>)
    return S::ReadUInt32(in);
  else if constexpr (std::is_same_v<T, int64_t>)
    return S::ReadInt64(in);
  else if constexpr (std::is_same_v<T, uint64_t>)
    return S::ReadUInt64(in);
  else if constexpr (std::is_same_v<T, float>)
    return S::ReadFloat32(in);
  else if constexpr (std::is_same_v<T, double>)
    return S::ReadFloat64(in);
  else if constexpr (std::is_same_v<T, rt::String>)
    return S::ReadString(in);
  else if constexpr (std::is_same_v<T, Fixed100>)
    return S::ReadFixed100(in);
  else if constexpr (IsEnum32<T>())
    return static_cast<T>(S::ReadInt32(in));
  else if constexpr (SerializableRef<T>::value) {
    using C = typename SerializableRef<T>::Class;
    if (S::ReadUInt8(in) != 1) return T();
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
      T obj = rt::New<C>();
      obj->Read(in);
      return obj;
    } else {
      S::ThrowUnsupportedValue(NameOf<T>());
    }
  }
}

}  // namespace serializer_detail

template <class C>
rt::Ref<C> Serializer::ReadSerializable(const In& in, const rt::Ref<C>& obj) {
  if (in->Available() <= 0) return obj;
  if (ReadUInt8(in) != 1) return rt::Ref<C>();
  obj->Read(in);
  return obj;
}

template <class T>
bool Serializer::WriteValue(const Out& out, const T& value) {
  using namespace serializer_detail;
  if constexpr (ArrayOf<T>::value) {
    WriteBoolean(out, !value.IsNull());
    if (!value.IsNull()) WriteArray(out, value, 4);
    return true;
  } else if constexpr (kIsPlain<T>) {
    WritePlain(out, value);
    return true;
  } else {
    (void)out;
    (void)value;
    return false;
  }
}

template <class T>
T Serializer::ReadValue(const In& in) {
  using namespace serializer_detail;
  if constexpr (ArrayOf<T>::value) {
    if (ReadUInt8(in) != 1) return T();
    return ReadArray<typename ArrayOf<T>::Element>(in, T(), 4);
  } else if constexpr (kIsPlain<T>) {
    return ReadPlain<T>(in);
  } else {
    (void)in;
    ThrowUnsupportedValue(NameOf<T>());
  }
}

template <class E>
void Serializer::WriteArray(const Out& out, const rt::Array<E>& array, int32_t width) {
  using namespace serializer_detail;
  const int32_t n = array.IsNull() ? -1 : array.Length();
  WriteCount(out, n, width);
  if (n < 0) return;
  if constexpr (ArrayOf<E>::value) {
    // Inner arrays always carry 4-byte counts, as the reader expects.
    for (const E& inner : array) WriteArray(out, inner, 4);
  } else if constexpr (kIsPlain<E>) {
    for (const E& e : array) WritePlain(out, e);
  } else {
    ThrowUnsupportedElement(NameOf<E>());
  }
}

template <class E>
rt::Array<E> Serializer::ReadArray(const In& in, const rt::Array<E>& existing, int32_t width) {
  using namespace serializer_detail;
  if (in->Available() <= 0) return existing;
  const int32_t n = ReadCount(in, width);
  if (n == -1) return rt::Array<E>();
  if constexpr (!kIsSupported<E>) ThrowUnsupportedValue(NameOf<E>());
  // Collected as read: a count from damaged data fails at the end of the data, not in an allocation.
  std::vector<E> items;
  items.reserve(static_cast<size_t>(std::min<int32_t>(n, 1024)));
  for (int32_t i = 0; i < n; ++i) {
    if constexpr (ArrayOf<E>::value) {
      // An inner array at the end of data would read nothing; every stored one has its count.
      if (in->Available() <= 0) ThrowEndOfData(n, i);
      items.push_back(ReadArray<typename ArrayOf<E>::Element>(in, E(), 4));
    } else if constexpr (kIsPlain<E>)
      items.push_back(ReadPlain<E>(in));
  }
  if (existing.IsNull()) return rt::Array<E>::FromVector(items);
  const int32_t m = std::min<int32_t>(n, existing.Length());
  for (int32_t i = 0; i < m; ++i) existing[i] = items[static_cast<size_t>(i)];
  return existing;
}

template <class A>
A Serializer::ReadTyped(const In& in) {
  static_assert(serializer_detail::ArrayOf<A>::value, "ReadTyped reads arrays");
  return ReadArray<typename serializer_detail::ArrayOf<A>::Element>(in, A(), 4);
}

template <class C>
rt::Ref<C> Serializer::ReadOptional(const In& in) {
  static_assert(std::is_base_of_v<IStreamSerializable, C>, "ReadOptional reads serialisable objects");
  if (!ReadBoolean(in)) return rt::Ref<C>();
  auto obj = rt::New<C>();
  obj->Read(in);
  return obj;
}

template <class T>
rt::Ref<T> Serializer::ReadReference(const In& in) {
  const int32_t id = ReadInt32(in);
  if (id == -1) return rt::Ref<T>();
  rt::String typeName;
  if constexpr (requires { T::StaticClassName(); }) typeName = T::StaticClassName();
  return ResolveReference(id, typeName).template Cast<T>();
}

template <class T>
void Serializer::WriteReference(const Out& out, const rt::Ref<T>& value) {
  WriteInt32(out, value ? ReferenceId(rt::Ref<rt::Object>(value)) : -1);
}

}  // namespace vmf
