// Script objects on a real engine thread: private data, wrappers, finalisers, clean-up,
// rooting, properties, buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/v8/script_harness.h"
#include "vantri/platform/log_record.h"

using vantri_test::LogCapture;
using vantri_test::ScriptThread;

namespace {

// A native object that counts its deletions; deleting one twice is caught by ASan.
struct Thing {
  // Counted on the engine thread and read by the test after a run or eval has returned. SetUp sets
  // it to zero, so the counts below are per test.
  static int deleted;
  int id = 0;
  ~Thing() { ++deleted; }
};
int Thing::deleted = 0;

// Set by registerThing on the engine thread. Since it is thread-local, the test thread's own copy
// stays null, and the tests read it only inside lambdas that run on the engine thread.
thread_local se::ScriptClass* t_thingClass = nullptr;
thread_local std::vector<se::Object*> t_seen;  // wrappers that `keep` received (retained)

bool thing_ctor(se::State& s) {
  auto* t = new Thing();
  t->id = s.args().empty() ? 0 : s.args()[0].toInt32();
  // From here on the wrapper carries the native, and thing_finalize is what deletes it. Script
  // code holds no reference that could free it in another way.
  s.thisObject()->setPrivateData(t);
  return true;
}
SE_BIND_CTOR(thing_ctor)

bool thing_finalize(se::State& s) {
  delete static_cast<Thing*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(thing_finalize)

bool thing_get_id(se::State& s) {
  auto* t = s.nativeThisAs<Thing>();
  // The receiver may be any object, as with getId.call(p). A receiver that carries no Thing of
  // this class gives null here, and the evaluation then comes out as undefined.
  if (!t) return false;
  s.returnValue().setInt32(t->id);
  return true;
}
SE_BIND_FUNC(thing_get_id)

bool keep(se::State& s) {
  for (const auto& v : s.args()) {
    se::Object* o = v.isObject() ? v.toObject() : nullptr;
    // retain() keeps the C++ wrapper alive but does not root the script object, which can still be
    // collected. A non-object argument is stored as null, so positions in t_seen match the
    // arguments.
    if (o) o->retain();
    t_seen.push_back(o);
  }
  return true;
}
SE_BIND_FUNC(keep)

// Binds a new Thing to a plain object given as argument.
bool bind_plain(se::State& s) {
  if (s.args().empty() || !s.args()[0].isObject()) return false;
  auto* t = new Thing();
  se::Object* o = s.args()[0].toObject();
  o->retain();  // the reference the map takes over
  o->setFinalizer(SE_FN(thing_finalize));
  o->setPrivateData(t);
  return true;
}
SE_BIND_FUNC(bind_plain)

// A method of plain objects: its native this is the untagged native of a plain receiver only.
bool plain_id(se::State& s) {
  auto* t = s.nativeThisAs<Thing>();
  // Adding 100 keeps a found native with id 0 (result 100) apart from no native at all (result
  // -1).
  s.returnValue().setInt32(t ? 100 + t->id : -1);
  return true;
}
SE_BIND_FUNC(plain_id)

bool registerThing(se::Object* global) {
  se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
  auto* cls = se::ScriptClass::create(e, "Thing", global, nullptr, SE_FN(thing_ctor));
  // The finaliser and the method are given to the class before install() completes it and scripts
  // can create instances.
  cls->setFinalizer(SE_FN(thing_finalize));
  cls->defineFunction("getId", SE_FN(thing_get_id));
  cls->install();
  e->registerClass("Thing", cls);
  t_thingClass = cls;
  global->defineFunction("keep", SE_FN(keep));
  global->defineFunction("bindPlain", SE_FN(bind_plain));
  global->defineFunction("plainId", SE_FN(plain_id));
  return true;
}

class ScriptObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Thing::deleted = 0;
    ASSERT_TRUE(st.start({registerThing}));
  }
  void TearDown() override {
    // The references are released on the engine thread, because that thread's copy of t_seen is
    // the filled one. It happens before st is destroyed, while the engine still exists.
    st.run([](se::ScriptEngine&) {
      for (se::Object* o : t_seen) {
        if (o) o->release();
      }
      t_seen.clear();
      return 0;
    });
  }
  ScriptThread st;
};

}  // namespace

TEST_F(ScriptObjectTest, BoundNativeYieldsOneWrapperAndItsFinaliserRunsOnce) {
  // The function scope leaves no global that would keep t reachable. The same bound native passed
  // twice must arrive as one wrapper, while two unbound objects get a wrapper each.
  st.eval("(function () { var t = new Thing(5); keep(t, t); keep({}, {}); })()");
  bool sameNative = st.run([](se::ScriptEngine&) { return t_seen.size() == 4 && t_seen[0] == t_seen[1]; });
  bool plainDiffer = st.run([](se::ScriptEngine&) { return t_seen[2] != t_seen[3]; });
  EXPECT_TRUE(sameNative);
  EXPECT_TRUE(plainDiffer);
  EXPECT_EQ(Thing::deleted, 0);
  // t_seen still retains the wrapper here, and yet the native is finalised: a retained wrapper
  // does not hold its script object. The second collection checks that the finaliser doesn't run
  // again.
  st.eval("__jsb_gc__()");
  EXPECT_EQ(Thing::deleted, 1);
  st.eval("__jsb_gc__()");
  EXPECT_EQ(Thing::deleted, 1);
  size_t mapSize = st.run([](se::ScriptEngine& e) { return e.nativeObjectMap().size(); });
  EXPECT_EQ(mapSize, 0u);
}

TEST_F(ScriptObjectTest, CleanupFinalisesEverythingLeft) {
  // Everything stays reachable through globals, so a collection would take none of it and only the
  // clean-up can finalise it: 50 instances and one plain object make 51.
  st.eval("var all = []; for (var i = 0; i < 50; ++i) all.push(new Thing(i));"
          "var p = {}; bindPlain(p);");
  EXPECT_EQ(Thing::deleted, 0);
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  EXPECT_EQ(Thing::deleted, 51);
}

TEST_F(ScriptObjectTest, PlainObjectCarriesItsNativeThroughAHolder) {
  // A plain object has no internal place for a native, so binding adds a property that holds it.
  // The property is enumerable and shows up in Object.keys after the object's own a.
  EXPECT_EQ(st.eval("var p = {a: 1}; bindPlain(p); Object.keys(p).join()").text, "a,__vn_private_data");
  st.eval("p = null; __jsb_gc__()");
  EXPECT_EQ(Thing::deleted, 1);
}

TEST_F(ScriptObjectTest, PlainFunctionsSeeOnlyUntaggedNatives) {
  // Both objects get the same plain function as a method, so the receiver alone decides the
  // result. bindPlain creates a Thing with id 0, hence the 100 below.
  st.eval("var p = {}; bindPlain(p); p.id = plainId; var t = new Thing(7); t.id = plainId;");
  EXPECT_EQ(st.eval("p.id()").text, "100");
  EXPECT_EQ(st.eval("t.id()").text, "-1");       // a Thing instance is not a plain native
  EXPECT_EQ(st.eval("plainId.call({})").text, "-1");
  EXPECT_EQ(st.eval("t.getId.call(p)").text, "undefined");  // nor a plain native a Thing
  EXPECT_EQ(st.eval("t.getId()").text, "7");
}

TEST_F(ScriptObjectTest, RootedObjectsSurviveCollection) {
  st.run([](se::ScriptEngine& e) {
    se::Object* o = se::Object::newOfClass(&e, t_thingClass);
    o->setPrivateData(new Thing());
    o->root();
    // Rooting is counted: two root() calls and one unroot() leave one root, which carries the
    // object through the first collection. The separate retain() keeps the wrapper pointer valid
    // for the later unroot(), and TearDown gives that reference back.
    o->root();
    o->unroot();
    o->retain();
    t_seen.push_back(o);
    return 0;
  });
  st.gc();
  EXPECT_EQ(Thing::deleted, 0);
  st.run([](se::ScriptEngine&) {
    t_seen.back()->unroot();
    return 0;
  });
  st.gc();
  EXPECT_EQ(Thing::deleted, 1);
}

namespace {

// Owner owns a Part; each is bound to a script object of its own. Deleting an Owner deletes its
// Part (telling the engine first); a Part whose script object dies first unlinks itself.
struct Owner;
struct Part {
  static int deleted;
  Owner* owner = nullptr;
  ~Part();
};
struct Owner {
  static int deleted;
  Part* part = nullptr;
  ~Owner() {
    if (part) {
      // The back pointer is cleared first so that ~Part does not write to the Owner that is being
      // destroyed. The engine is told before the delete, so that it drops the entry and does not
      // finalise the same Part again.
      part->owner = nullptr;
      se::ScriptEngine::forCurrentThread()->detachNativeObject(part);
      delete part;
    }
    ++deleted;
  }
};
int Part::deleted = 0;
int Owner::deleted = 0;
Part::~Part() {
  // An Owner that outlives its Part finds null here later and skips the delete.
  if (owner) owner->part = nullptr;
  ++deleted;
}
int g_latecomers = 0;

bool owner_finalize(se::State& s) {
  delete static_cast<Owner*>(s.nativeThis());
  // A finaliser that binds a new native object while everything is being released.
  if (g_latecomers++ == 0) {
    se::ScriptEngine* e = s.engine();
    se::Object* late = se::Object::newOfClass(e, t_thingClass);
    if (late) late->setPrivateData(new Thing());
  }
  return true;
}
SE_BIND_FINALIZE_FUNC(owner_finalize)

bool part_finalize(se::State& s) {
  delete static_cast<Part*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(part_finalize)

bool make_pair_fn(se::State& s) {
  se::ScriptEngine* e = s.engine();
  auto* owner = new Owner();
  owner->part = new Part();
  owner->part->owner = owner;
  // The creation references of a and b pass to the native map with setPrivateData, so they are not
  // released here. The array is bound to no native; its creation reference is given back once the
  // return value holds it.
  se::Object* a = se::Object::newPlainObject();
  a->setFinalizer(SE_FN(owner_finalize));
  a->setPrivateData(owner);
  se::Object* b = se::Object::newPlainObject();
  b->setFinalizer(SE_FN(part_finalize));
  b->setPrivateData(owner->part);
  se::Object* pair = se::Object::newArray(2);
  pair->setArrayElement(0, se::ScriptValue(a));
  pair->setArrayElement(1, se::ScriptValue(b));
  s.returnValue().setObject(pair);
  pair->release();
  (void)e;
  return true;
}
SE_BIND_FUNC(make_pair_fn)

}  // namespace

TEST_F(ScriptObjectTest, FinalisersMayEraseAndAddEntriesWhileAllIsReleased) {
  Owner::deleted = Part::deleted = 0;
  g_latecomers = 0;
  st.run([](se::ScriptEngine& e) { return e.globalObject()->defineFunction("makePair", SE_FN(make_pair_fn)); });
  st.eval("var pairs = []; for (var i = 0; i < 40; ++i) pairs.push(makePair());");
  size_t mapped = st.run([](se::ScriptEngine& e) { return e.nativeObjectMap().size(); });
  // Each of the 40 pairs enters two natives, the Owner and the Part, in the map.
  EXPECT_EQ(mapped, 80u);
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  // The counts must be the same whichever of the two is finalised first: an Owner erases the entry
  // of its Part in the middle of the release, and a Part that goes first unlinks itself from its
  // Owner.
  EXPECT_EQ(Owner::deleted, 40);
  EXPECT_EQ(Part::deleted, 40);
  EXPECT_EQ(Thing::deleted, 1);  // the latecomer was finalised too
}

namespace {
// A native that always tells the engine when it dies, however it dies.
struct SelfDetaching {
  static int deleted;
  ~SelfDetaching() {
    // This also runs inside the finaliser, when the engine is already letting go of the object, so
    // detachNativeObject has to accept that. The lookup by thread means the object must die on the
    // engine thread.
    se::ScriptEngine::forCurrentThread()->detachNativeObject(this);
    ++deleted;
  }
};
int SelfDetaching::deleted = 0;

bool self_detaching_finalize(se::State& s) {
  delete static_cast<SelfDetaching*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(self_detaching_finalize)

bool make_self_detaching(se::State& s) {
  se::Object* o = se::Object::newPlainObject();
  o->setFinalizer(SE_FN(self_detaching_finalize));
  o->setPrivateData(new SelfDetaching());
  s.returnValue().setObject(o);
  return true;
}
SE_BIND_FUNC(make_self_detaching)
}  // namespace

TEST_F(ScriptObjectTest, NativesThatDetachThemselvesWhenFinalised) {
  SelfDetaching::deleted = 0;
  st.run([](se::ScriptEngine& e) { return e.globalObject()->defineFunction("makeSelf", SE_FN(make_self_detaching)); });
  // The ten made inside the function are unreachable once it returns, while the two in kept stay
  // alive through a global.
  st.eval("(function () { for (var i = 0; i < 10; ++i) makeSelf(); })(); var kept = [makeSelf(), makeSelf()];");
  st.gc();
  EXPECT_EQ(SelfDetaching::deleted, 10);
  // The owner deletes one early: its script object stays, without native.
  st.run([](se::ScriptEngine& e) {
    se::ScriptValue kept, first;
    e.globalObject()->getProperty("kept", &kept);
    kept.toObject()->getArrayElement(0, &first);
    // Plain objects carry no class, so their native is asked for with a null class. The delete
    // runs the destructor, which detaches the native from its wrapper.
    delete static_cast<SelfDetaching*>(first.toObject()->getPrivateData(nullptr));
    return 0;
  });
  EXPECT_EQ(SelfDetaching::deleted, 11);
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  // Ten were collected, one was deleted by hand and the clean-up takes the last one. A count of 13
  // would mean that the detached object was finalised as well.
  EXPECT_EQ(SelfDetaching::deleted, 12);
}

TEST_F(ScriptObjectTest, ANativeOwnedElsewhereThatDiesFirstLeavesNoStaleEntry) {
  // One native address, used by two native objects one after the other.
  alignas(Thing) static unsigned char slot[sizeof(Thing)];
  st.run([](se::ScriptEngine& e) {
    auto* first = new (slot) Thing();
    first->id = 1;
    se::Object* a = se::Object::newOfClass(&e, t_thingClass);
    // The native lives in static storage, so the class finaliser, which calls delete, must not run
    // on it. Clearing the finaliser leaves its lifetime to this test.
    a->setFinalizer(nullptr);
    a->setPrivateData(first);
    e.globalObject()->setProperty("a", se::ScriptValue(a));
    // (the creation reference now belongs to the map)
    // The owner deletes the native first and says so.
    e.detachNativeObject(first);
    first->~Thing();
    auto* second = new (slot) Thing();
    second->id = 2;
    se::Object* b = se::Object::newOfClass(&e, t_thingClass);
    b->setFinalizer(nullptr);
    b->setPrivateData(second);
    e.globalObject()->setProperty("b", se::ScriptValue(b));
    return 0;
  });
  EXPECT_EQ(st.eval("b.getId()").text, "2");
  EXPECT_EQ(st.eval("a.getId()").type, se::ScriptValue::Type::Undefined);  // no native any more
  st.eval("keep(a, b)");
  bool distinct = st.run([](se::ScriptEngine& e) {
    // lookupNativeObject hands out a reference of its own, so a non-null result must be released
    // after use.
    se::Object* found = e.lookupNativeObject(slot);
    bool ok = t_seen.size() == 2 && t_seen[0] != t_seen[1] && found == t_seen[1] &&
              t_seen[0]->getPrivateData(t_thingClass) == nullptr;
    if (found) found->release();
    return ok;
  });
  EXPECT_TRUE(distinct);
  // The wrapper a was once bound to the address that b now uses. Collecting it must not remove the
  // entry of b, which the next lookup checks.
  st.eval("a = null; __jsb_gc__()");
  bool stillBound = st.run([](se::ScriptEngine& e) {
    se::Object* found = e.lookupNativeObject(slot);
    bool ok = found && found->getPrivateData(t_thingClass) == slot;
    if (found) found->release();
    return ok;
  });
  EXPECT_TRUE(stillBound);
  EXPECT_EQ(st.eval("b.getId()").text, "2");
  st.run([](se::ScriptEngine& e) {
    // Detaching before the destructor leaves the later clean-up with no entry for a dead object.
    // The storage is static, so the destructor is called directly and nothing is freed.
    e.detachNativeObject(slot);
    reinterpret_cast<Thing*>(slot)->~Thing();
    return 0;
  });
}

namespace {
int g_countingFinalised = 0;
void countingFinalizer(se::ScriptEngine*, void*) { ++g_countingFinalised; }
}  // namespace

// After an ordinary (not forced) major collection V8 runs the finalisers only from pumpTasks.
// Meanwhile the collected wrapper is never handed out again, and the native can be rebound.
TEST_F(ScriptObjectTest, CollectedWrappersAwaitingFinalisationAreNotHandedOut) {
  g_countingFinalised = 0;
  static int native = 0;  // lives on; the finaliser only counts
  std::string outcome = st.run([](se::ScriptEngine& e) {
    se::Object* o;
    {
      // Local handles made during creation would keep the object alive for as long as their scope
      // is open. The inner scope ends them here, leaving the root as the only hold.
      v8::HandleScope inner(e.getIsolate());
      o = se::Object::newPlainObject();
      o->setFinalizer(countingFinalizer);
      o->setPrivateData(&native);
    }
    o->retain();  // keep the wrapper itself to watch it
    o->root();    // survive long enough to reach the old generation
    // The short-lived objects bring on minor collections, and a rooted object that survives them
    // moves to the old generation. From there only a major collection can take it.
    for (int k = 0; k < 30; ++k) {
      e.evalString("var junk = []; for (var i = 0; i < 100000; ++i) junk.push({i: i}); junk = null;");
    }
    o->unroot();
    e.evalString("var keep = [];");
    // keep grows by 100000 objects a round and is dropped once it passes 3000000, so the old
    // generation fills up with garbage and V8 starts major collections by itself. The limit of 400
    // rounds ends the test if none takes the object.
    for (int round = 0; round < 400 && !o->isReleased(); ++round) {
      e.evalString("for (var i = 0; i < 100000; ++i) keep.push({i: i}); if (keep.length > 3000000) keep = [];");
    }
    if (!o->isReleased()) return std::string("not collected");
    // V8 may already have run the finaliser, so the test accepts both timings and remembers which
    // one it saw. In both cases the lookup must give null now.
    bool deferred = g_countingFinalised == 0;
    EXPECT_EQ(e.lookupNativeObject(&native), nullptr);
    se::Object* fresh = se::Object::newPlainObject();
    // The native gets a new wrapper while the finaliser of the old one may still be waiting.
    // pumpTasks then runs that late pass, which must leave the new entry alone and not finalise
    // the native.
    fresh->setPrivateData(&native);
    e.pumpTasks();
    se::Object* found = e.lookupNativeObject(&native);
    EXPECT_EQ(found, fresh);
    if (found) found->release();
    EXPECT_EQ(g_countingFinalised, deferred ? 0 : 1);  // a rebound native is not finalised
    e.detachNativeObject(&native);
    // This gives back the reference taken by retain() above; until here it kept isReleased()
    // callable on the collected wrapper.
    o->release();
    return std::string(deferred ? "deferred" : "synchronous");
  });
  EXPECT_NE(outcome, "not collected");
  RecordProperty("finalisation", outcome);
}

// Wrappers that an ordinary collection took but whose finaliser V8 still defers (to pumpTasks)
// when the engine is cleaned up: the clean-up finalises their natives once, and the deferred
// pass that V8 then runs during the clean-up's own collection finds its wrappers still alive.
TEST_F(ScriptObjectTest, CleanupWhileFinalisersAreDeferred) {
  std::string outcome = st.run([](se::ScriptEngine& e) {
    Thing* instanceNative = new Thing();
    Thing* plainNative = new Thing();
    se::Object* instance;
    se::Object* plain;
    {
      v8::HandleScope inner(e.getIsolate());
      instance = se::Object::newOfClass(&e, t_thingClass);
      instance->setPrivateData(instanceNative);  // the map holds the only reference
      plain = se::Object::newPlainObject();
      plain->setFinalizer(SE_FN(thing_finalize));
      plain->setPrivateData(plainNative);
    }
    instance->root();
    plain->root();  // survive long enough to reach the old generation
    for (int k = 0; k < 30; ++k) {
      e.evalString("var junk = []; for (var i = 0; i < 100000; ++i) junk.push({i: i}); junk = null;");
    }
    instance->unroot();
    plain->unroot();
    e.evalString("var keep = [];");
    // Asks by native address instead of through the wrapper pointers, because only the map held
    // those wrappers and they may be gone after a collection.
    auto gone = [&e](void* native) {
      se::Object* o = e.lookupNativeObject(native);
      if (o) o->release();
      return o == nullptr;
    };
    auto collected = [&] { return gone(instanceNative) && gone(plainNative); };
    for (int round = 0; round < 400 && !collected(); ++round) {
      e.evalString("for (var i = 0; i < 100000; ++i) keep.push({i: i}); if (keep.length > 3000000) keep = [];");
    }
    if (!collected()) return std::string("not collected");
    return std::string(Thing::deleted == 0 ? "deferred" : "synchronous");
  });
  EXPECT_NE(outcome, "not collected");
  RecordProperty("finalisation", outcome);
  // No pumpTasks call comes first, so in the deferred case the clean-up starts with both
  // finalisers still pending.
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  // One class instance and one plain object are finalised once each, whichever timing was seen.
  EXPECT_EQ(Thing::deleted, 2);
}

namespace {
int g_scriptTouchingFinalised = 0;
// A finaliser whose native still talks to the script side (here: makes an object there).
void scriptTouchingFinalizer(se::ScriptEngine*, void*) {
  // Creating a script object needs an open handle scope, which makes this finaliser a probe for
  // one. The new object is bound to no native, so its creation reference is released here.
  se::Object* o = se::Object::newPlainObject();
  o->release();
  ++g_scriptTouchingFinalised;
}
}  // namespace

// V8 defers the finalisers of an ordinary collection to pumpTasks, which the script thread's
// loop calls outside any handle scope of its own: the finalisers still get one.
TEST_F(ScriptObjectTest, DeferredFinalisersRunInAHandleScope) {
  g_scriptTouchingFinalised = 0;
  static int native = 0;
  std::string outcome = st.run([](se::ScriptEngine& e) {
    se::Object* o;
    {
      v8::HandleScope inner(e.getIsolate());
      o = se::Object::newOfClass(&e, t_thingClass);
      // Replaces the class finaliser, which would call delete on a static int. The replacement
      // ignores the pointer it is given.
      o->setFinalizer(scriptTouchingFinalizer);
      o->setPrivateData(&native);
    }
    o->root();  // survive long enough to reach the old generation
    for (int k = 0; k < 30; ++k) {
      e.evalString("var junk = []; for (var i = 0; i < 100000; ++i) junk.push({i: i}); junk = null;");
    }
    o->unroot();
    e.evalString("var keep = [];");
    auto collected = [&e] {
      se::Object* found = e.lookupNativeObject(&native);
      if (found) found->release();
      return found == nullptr;
    };
    for (int round = 0; round < 400 && !collected(); ++round) {
      e.evalString("for (var i = 0; i < 100000; ++i) keep.push({i: i}); if (keep.length > 3000000) keep = [];");
    }
    if (!collected()) return std::string("not collected");
    return std::string(g_scriptTouchingFinalised == 0 ? "deferred" : "synchronous");
  });
  EXPECT_NE(outcome, "not collected");
  RecordProperty("finalisation", outcome);
  st.runBare([](se::ScriptEngine& e) {
    // runBare is used so that the call has no handle scope around it; the engine must open one
    // itself. If V8 had already run the finaliser, nothing is pending and the count is 1 all the
    // same.
    e.pumpTasks();
    return 0;
  });
  EXPECT_EQ(g_scriptTouchingFinalised, 1);
}

TEST_F(ScriptObjectTest, PropertiesAndCalls) {
  LogCapture log;
  st.eval("function Base() {} Base.prototype.inherited = 3; var obj = new Base(); obj.own = 'x';"
          "var boom = function () { throw new Error('boom'); };");
  st.run([](se::ScriptEngine& e) {
    se::Object* g = e.globalObject();
    se::ScriptValue obj, v(99);
    EXPECT_TRUE(g->getProperty("obj", &obj));
    EXPECT_TRUE(obj.toObject()->getProperty("inherited", &v));
    EXPECT_EQ(v.toInt32(), 3);
    // A lookup that fails leaves the output value alone, so the preset 99 must survive. Callers
    // have to check the result and not the value.
    se::ScriptValue untouched(99);
    EXPECT_FALSE(obj.toObject()->getProperty("missing", &untouched));
    EXPECT_EQ(untouched.toInt32(), 99);
    // The length limits the name to its first 3 characters, so this reads own and ignores XYZ.
    EXPECT_TRUE(obj.toObject()->getPropertyOfLength("ownXYZ", 3, &v));
    EXPECT_EQ(v.toString(), "x");
    EXPECT_TRUE(obj.toObject()->deleteProperty("own"));
    EXPECT_FALSE(obj.toObject()->getProperty("own", &v));

    se::ScriptValue boom, result;
    g->getProperty("boom", &boom);
    // An exception in the script function becomes a false result here and does not reach the C++
    // caller; the log check at the end shows that it was reported.
    EXPECT_FALSE(boom.toObject()->call(se::EmptyValueArray, nullptr, &result));
    EXPECT_TRUE(boom.toObject()->isCallable());
    EXPECT_FALSE(boom.toObject()->isBuiltinFunction());
    se::ScriptValue keepFn;
    g->getProperty("keep", &keepFn);
    EXPECT_TRUE(keepFn.toObject()->isBuiltinFunction());
    char line[128];
    // The logged line contains the address of the wrapper, so the expected text can only be put
    // together at run time.
    snprintf(line, sizeof(line), "[ERROR] (Object.cpp, 637): Invoking function (%p) failed!",
             static_cast<void*>(boom.toObject()));
    EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line)) << line;
    return 0;
  });
  EXPECT_TRUE(log.has("Uncaught Error: boom"));
}

TEST_F(ScriptObjectTest, CallingACollectedFunctionFails) {
  LogCapture log;
  bool called = st.run([](se::ScriptEngine& e) {
    se::ScriptValue fn;
    e.evalString("(function () { return 1; })", -1, &fn);
    se::Object* f = fn.toObject();
    // The reference keeps the wrapper usable after fn lets go, so that the call below meets a
    // wrapper without a function instead of freed memory.
    f->retain();
    fn.setUndefined();  // no root left
    e.collectGarbage();
    bool released = f->isReleased();
    bool ok = f->call(se::EmptyValueArray, nullptr);
    f->release();
    return released && !ok;
  });
  EXPECT_TRUE(called);
  EXPECT_TRUE(log.has("Function object is released!", ANDROID_LOG_DEBUG));
}

TEST_F(ScriptObjectTest, ArraysKeysJsonAndEquality) {
  st.run([](se::ScriptEngine& e) {
    se::ScriptValue arr;
    e.evalString("[10, 20]", -1, &arr);
    std::vector<std::string> keys;
    EXPECT_TRUE(arr.toObject()->getOwnKeys(keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1"}));
    uint32_t len = 0;
    EXPECT_TRUE(arr.toObject()->isArray());
    EXPECT_TRUE(arr.toObject()->getArrayLength(&len));
    EXPECT_EQ(len, 2u);
    se::ScriptValue el;
    EXPECT_TRUE(arr.toObject()->getArrayElement(1, &el));
    EXPECT_EQ(el.toInt32(), 20);

    // 42 is valid JSON but no object, so the result is null just as for text that can't be parsed.
    EXPECT_EQ(se::Object::newFromJson("42"), nullptr);
    EXPECT_EQ(se::Object::newFromJson("{oops"), nullptr);
    se::Object* o = se::Object::newFromJson("{\"k\": [1]}");
    se::Object* a = se::Object::newFromJson("[1]");
    if (!o || !a) {
      // The lambda returns an int, so a fatal ASSERT, which returns without a value, would not
      // compile here. The failure is recorded and the lambda left before the null pointers are
      // used.
      ADD_FAILURE() << "newFromJson gave null";
      return 0;
    }
    EXPECT_TRUE(a->isArray());
    EXPECT_FALSE(o->strictEquals(a));
    EXPECT_TRUE(o->strictEquals(o));
    EXPECT_EQ(o->toDisplayString(), "[object Object]");
    EXPECT_EQ(a->toDisplayString(), "1");
    o->release();
    a->release();
    return 0;
  });
}

TEST_F(ScriptObjectTest, TypedArrayViewsAtAnOffset) {
  struct Case {
    const char* ctor;
    se::Object::TypedArrayType type;
    size_t elementSize;
  } cases[] = {
      {"Int8Array", se::Object::TypedArrayType::INT8, 1},
      {"Int16Array", se::Object::TypedArrayType::INT16, 2},
      {"Int32Array", se::Object::TypedArrayType::INT32, 4},
      {"Uint8Array", se::Object::TypedArrayType::UINT8, 1},
      {"Uint8ClampedArray", se::Object::TypedArrayType::UINT8_CLAMPED, 1},
      {"Uint16Array", se::Object::TypedArrayType::UINT16, 2},
      {"Uint32Array", se::Object::TypedArrayType::UINT32, 4},
      {"Float32Array", se::Object::TypedArrayType::FLOAT32, 4},
      {"Float64Array", se::Object::TypedArrayType::FLOAT64, 8},
  };
  for (const Case& c : cases) {
    st.run([&](se::ScriptEngine& e) {
      // The offset 8 is a multiple of every element size in the table, which the typed array
      // constructors demand. Two elements of at most 8 bytes end at byte 24, inside the 64.
      std::string code = std::string("var buf = new ArrayBuffer(64); [buf, new ") + c.ctor + "(buf, 8, 2)]";
      se::ScriptValue pair, buf, view;
      e.evalString(code.c_str(), -1, &pair);
      pair.toObject()->getArrayElement(0, &buf);
      pair.toObject()->getArrayElement(1, &view);
      uint8_t* base = nullptr;
      size_t baseLen = 0;
      EXPECT_TRUE(buf.toObject()->arrayBufferData(&base, &baseLen));
      EXPECT_EQ(baseLen, 64u);
      uint8_t* data = nullptr;
      size_t len = 0;
      EXPECT_TRUE(view.toObject()->typedArrayData(&data, &len));
      EXPECT_EQ(data, base + 8) << c.ctor;
      // The length is in bytes and covers the view only: 2 for Int8Array, 16 for Float64Array.
      EXPECT_EQ(len, 2 * c.elementSize) << c.ctor;
      EXPECT_EQ(view.toObject()->typedArrayType(), c.type) << c.ctor;
      EXPECT_EQ(view.toObject()->typedArrayElementSize(), c.elementSize) << c.ctor;
      float* fdata = nullptr;
      // The pointer type chosen by the caller does not convert anything; even an Int8Array gives
      // the same address as a float pointer.
      EXPECT_TRUE(view.toObject()->typedArrayData(&fdata, &len));
      EXPECT_EQ(reinterpret_cast<uint8_t*>(fdata), base + 8) << c.ctor;
      return 0;
    });
  }
  st.run([](se::ScriptEngine& e) {
    se::ScriptValue v;
    std::vector<std::string> out;
    e.evalString("new Float32Array([1.5])", -1, &v);
    EXPECT_TRUE(v.toObject()->typedArrayToStrings(out));
    EXPECT_EQ(out, std::vector<std::string>{"1.500000"});
    e.evalString("new Int8Array([-1, 2])", -1, &v);
    // out still holds "1.500000" from the call before; the exact comparison shows that the strings
    // are replaced and not appended.
    EXPECT_TRUE(v.toObject()->typedArrayToStrings(out));
    EXPECT_EQ(out, (std::vector<std::string>{"-1", "2"}));
    e.evalString("new DataView(new ArrayBuffer(16), 4, 8)", -1, &v);
    uint8_t* d = nullptr;
    size_t n = 0;
    EXPECT_TRUE(v.toObject()->isDataView());
    EXPECT_TRUE(v.toObject()->dataViewData(&d, &n));
    EXPECT_EQ(n, 8u);
    return 0;
  });
}

TEST_F(ScriptObjectTest, FactoriesCopyOrZeroFill) {
  LogCapture log;
  st.run([](se::ScriptEngine& e) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    se::Object* u8 = se::Object::newUint8Array(bytes, sizeof(bytes));
    se::Object* zero = se::Object::newArrayBuffer(nullptr, 8);
    // The size is in bytes and is rounded down to whole elements: 10 bytes hold two floats of 4
    // bytes, and the remaining 2 are dropped.
    se::Object* f32 = se::Object::createTypedArray(se::Object::TypedArrayType::FLOAT32, nullptr, 10);
    EXPECT_EQ(se::Object::createTypedArray(se::Object::TypedArrayType::NONE, bytes, 5), nullptr);
    uint8_t* d = nullptr;
    size_t n = 0;
    u8->typedArrayData(&d, &n);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(memcmp(d, bytes, 5), 0);
    zero->arrayBufferData(&d, &n);
    EXPECT_EQ(n, 8u);
    // A null source gives zeroed memory, checked here at the last of the 8 bytes.
    EXPECT_EQ(d[7], 0);
    f32->typedArrayData(&d, &n);
    EXPECT_EQ(n, 8u);  // two whole floats
    u8->release();
    zero->release();
    f32->release();
    return 0;
  });
  EXPECT_TRUE(log.has("Don't pass se::Object::TypedArrayType::NONE to createTypedArray API!"));
}
