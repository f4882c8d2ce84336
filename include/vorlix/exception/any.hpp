// A type-erased value owning at most one object through a polymorphic holder.
// Copying clones the held object; moving steals it. Vertex and edge handles of
// the GraphML interface and the data of the property-tree errors travel in it.
#ifndef VORLIX_EXCEPTION_ANY_HPP
#define VORLIX_EXCEPTION_ANY_HPP

#include <vorlix/config.hpp>

#include <typeinfo>
#include <type_traits>
#include <utility>

namespace vorlix {

namespace anys::detail {
class VORLIX_API placeholder {
public:
  virtual ~placeholder();
};
}  // namespace anys::detail

class VORLIX_API bad_any_cast : public std::bad_cast {
public:
  const char* what() const noexcept override;
};

class VORLIX_API any {
public:
  class VORLIX_API placeholder : public anys::detail::placeholder {
  public:
    ~placeholder() override;
    virtual const std::type_info& held_type() const noexcept = 0;
    virtual placeholder* make_copy() const = 0;
  };

  template <class T>
  class holder final : public placeholder {
  public:
    explicit holder(const T& value) : held(value) {}
    explicit holder(T&& value) : held(std::move(value)) {}
    const std::type_info& held_type() const noexcept override { return typeid(T); }
    placeholder* make_copy() const override { return new holder(held); }
    T held;
  };

  any() noexcept = default;
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, any>>>
  any(T&& value) : content(new holder<std::decay_t<T>>(std::forward<T>(value))) {}
  any(const any& other) : content(other.content ? other.content->make_copy() : nullptr) {}
  any(any&& other) noexcept : content(other.content) { other.content = nullptr; }
  ~any() { delete content; }

  any& operator=(const any& other) {
    any(other).swap(*this);
    return *this;
  }
  any& operator=(any&& other) noexcept {
    any(std::move(other)).swap(*this);
    return *this;
  }
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, any>>>
  any& operator=(T&& value) {
    any(std::forward<T>(value)).swap(*this);
    return *this;
  }

  void swap(any& other) noexcept { std::swap(content, other.content); }
  bool empty() const noexcept { return content == nullptr; }
  const std::type_info& type() const noexcept {
    return content ? content->held_type() : typeid(void);
  }

private:
  template <class T>
  friend T* any_cast(any*) noexcept;
  template <class T>
  friend const T* any_cast(const any*) noexcept;

  placeholder* content = nullptr;
};

// Type identity is compared through type_info, which also works across the
// shared-object boundary where two copies of a holder's type_info may exist.
template <class T>
T* any_cast(any* operand) noexcept {
  using value_type = std::remove_cv_t<T>;
  if (operand == nullptr || operand->content == nullptr ||
      operand->content->held_type() != typeid(value_type))
    return nullptr;
  return &static_cast<any::holder<value_type>*>(operand->content)->held;
}

template <class T>
const T* any_cast(const any* operand) noexcept {
  return any_cast<T>(const_cast<any*>(operand));
}

template <class T>
T any_cast(const any& operand) {
  using value_type = std::remove_cv_t<std::remove_reference_t<T>>;
  const value_type* held = any_cast<value_type>(&operand);
  if (held == nullptr) throw bad_any_cast();
  return *held;
}

}  // namespace vorlix

#endif
