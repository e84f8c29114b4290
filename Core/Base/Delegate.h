#pragma once

namespace base {

// Stored callbacks. Each arity is its own abstract template; MemberDelegateN
// binds an object and one of its member functions (the member pointer carries
// the this-adjustment for classes with several bases), StaticDelegateN a plain
// function. A delegate does not own the object it is bound to.

template <class R>
class Delegate0 {
public:
    // The bound object, or the bound function of a static delegate.
    virtual const void* GetTarget() const = 0;
    // The bound member function's storage; null for a static delegate.
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate0() = default;
    virtual R Invoke() = 0;
};

template <class A, class R>
class Delegate1 {
public:
    virtual const void* GetTarget() const = 0;
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate1() = default;
    virtual R Invoke(A a) = 0;
};

template <class A, class B, class R>
class Delegate2 {
public:
    virtual const void* GetTarget() const = 0;
    virtual const void* GetMethod() const = 0;
    virtual ~Delegate2() = default;
    virtual R Invoke(A a, B b) = 0;
};

template <class Owner, class R>
class MemberDelegate0 : public Delegate0<R> {
public:
    using Method = R (Owner::*)();
    MemberDelegate0(Owner* object, Method method) : mObject(object), mMethod(method) {}
    const void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    R Invoke() override { return (mObject->*mMethod)(); }

private:
    Owner* mObject;
    Method mMethod;
};

template <class Owner, class A, class R>
class MemberDelegate1 : public Delegate1<A, R> {
public:
    using Method = R (Owner::*)(A);
    MemberDelegate1(Owner* object, Method method) : mObject(object), mMethod(method) {}
    const void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    R Invoke(A a) override { return (mObject->*mMethod)(static_cast<A>(a)); }

private:
    Owner* mObject;
    Method mMethod;
};

template <class Owner, class A, class B, class R>
class MemberDelegate2 : public Delegate2<A, B, R> {
public:
    using Method = R (Owner::*)(A, B);
    MemberDelegate2(Owner* object, Method method) : mObject(object), mMethod(method) {}
    const void* GetTarget() const override { return mObject; }
    const void* GetMethod() const override { return &mMethod; }
    R Invoke(A a, B b) override { return (mObject->*mMethod)(static_cast<A>(a), static_cast<B>(b)); }

private:
    Owner* mObject;
    Method mMethod;
};

template <class A, class R>
class StaticDelegate1 : public Delegate1<A, R> {
public:
    using Function = R (*)(A);
    explicit StaticDelegate1(Function function) : mFunction(function) {}
    const void* GetTarget() const override { return reinterpret_cast<const void*>(mFunction); }
    const void* GetMethod() const override { return nullptr; }
    R Invoke(A a) override { return mFunction(static_cast<A>(a)); }

private:
    Function mFunction;
};

template <class A, class B, class R>
class StaticDelegate2 : public Delegate2<A, B, R> {
public:
    using Function = R (*)(A, B);
    explicit StaticDelegate2(Function function) : mFunction(function) {}
    const void* GetTarget() const override { return reinterpret_cast<const void*>(mFunction); }
    const void* GetMethod() const override { return nullptr; }
    R Invoke(A a, B b) override { return mFunction(static_cast<A>(a), static_cast<B>(b)); }

private:
    Function mFunction;
};

}  // namespace base
