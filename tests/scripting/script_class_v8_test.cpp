// Script classes on a real engine thread: hierarchy, accessors, statics, finalisers, type tags.
#include <gtest/gtest.h>

#include <string>

#include "support/v8/script_harness.h"

using vantri_test::LogCapture;
using vantri_test::ScriptThread;

namespace {

// The virtual destructor lets animal_finalize delete a Dog through an Animal pointer. The counter
// is a plain static, not a thread local, because the tests read it from their own thread; it
// therefore outlives each engine, and SetUp resets it.
struct Animal {
  static int finalised;
  std::string name = "animal";
  virtual ~Animal() = default;
  virtual std::string speak() const { return name + " speaks"; }
};
int Animal::finalised = 0;
struct Dog : Animal {
  std::string speak() const override { return name + " barks"; }
};
// Shares no base with Animal, so reading one as the other would be a real type confusion, which
// the tests with foreign objects rule out.
struct Rock {
  double weight = 7;
};

// Filled at the end of registerZoo on the engine thread and read there by feed and the registry
// checks.
thread_local se::ScriptClass* t_animal = nullptr;
thread_local se::ScriptClass* t_dog = nullptr;
thread_local se::ScriptClass* t_rock = nullptr;
// Counts runs of the native constructor bodies, not instances: an object made through newOfClass
// leaves it alone.
thread_local int t_created = 0;

bool animal_ctor(se::State& s) {
  ++t_created;
  s.thisObject()->setPrivateData(new Animal());
  return true;
}
SE_BIND_CTOR(animal_ctor)

bool dog_ctor(se::State& s) {
  ++t_created;
  // Stored as the base pointer because each reader, the finalizer included, takes the private data
  // back as Animal. Store and read must name the same type, since the pointer itself does not
  // carry one.
  s.thisObject()->setPrivateData(static_cast<Animal*>(new Dog()));
  return true;
}
SE_BIND_CTOR(dog_ctor)

bool animal_finalize(se::State& s) {
  // Serves Animal, Dog, Cat and Robot alike, as all of them hold an Animal pointer.
  ++Animal::finalised;
  delete static_cast<Animal*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(animal_finalize)

bool animal_speak(se::State& s) {
  // Gives null when this is not an instance of the class the function was defined on. The macro
  // then logs the formatted message and returns false, so the script sees undefined.
  auto* a = s.nativeThisAs<Animal>();
  SE_PRECONDITION2(a, false, "Failed to execute 'Animal.%s': Illegal invocation.", "speak");
  s.returnValue().setString(a->speak());
  return true;
}
SE_BIND_FUNC(animal_speak)

bool dog_fetch(se::State& s) {
  // The downcast is unchecked and relies on nativeThisAs giving null for anything but a Dog,
  // because fetch is defined on that class. Calling it on a plain Animal must therefore give
  // undefined.
  auto* d = static_cast<Dog*>(s.nativeThisAs<Animal>());
  if (!d) return false;
  s.returnValue().setString(d->name + " fetches");
  return true;
}
SE_BIND_FUNC(dog_fetch)

bool animal_get_name(se::State& s) {
  auto* a = s.nativeThisAs<Animal>();
  if (!a) return false;
  s.returnValue().setString(a->name);
  return true;
}
SE_BIND_PROP_GET(animal_get_name)

bool animal_set_name(se::State& s) {
  auto* a = s.nativeThisAs<Animal>();
  // Anything but a string is refused before the name is touched, so a failed assignment leaves the
  // old name in place.
  if (!a || s.args().empty() || !s.args()[0].isString()) return false;
  a->name = s.args()[0].toString();
  return true;
}
SE_BIND_PROP_SET(animal_set_name)

bool animal_created(se::State& s) {
  s.returnValue().setInt32(t_created);
  return true;
}
SE_BIND_FUNC(animal_created)

bool animal_kingdom(se::State& s) {
  s.returnValue().setString("animalia");
  return true;
}
SE_BIND_PROP_GET(animal_kingdom)

bool rock_ctor(se::State& s) {
  s.thisObject()->setPrivateData(new Rock());
  return true;
}
SE_BIND_CTOR(rock_ctor)

bool rock_finalize(se::State& s) {
  delete static_cast<Rock*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(rock_finalize)

// feed(x): what the argument unwraps to, as each class.
bool feed(se::State& s) {
  // A call without arguments is treated like feed(undefined).
  const se::ScriptValue& v = s.args().empty() ? se::ScriptValue::Undefined : s.args()[0];
  std::string out;
  // Each position answers for one class, so a Dog gives AD-, an Animal A-- and a Rock --R.
  out += se::unwrap<Animal>(v, t_animal) ? "A" : "-";
  // Unwraps to Animal even for the Dog class, as that is the pointer type stored; the class
  // argument alone decides whether the object qualifies.
  out += se::unwrap<Animal>(v, t_dog) ? "D" : "-";
  out += se::unwrap<Rock>(v, t_rock) ? "R" : "-";
  s.returnValue().setString(out);
  return true;
}
SE_BIND_FUNC(feed)

// greet(): the name of the native this, of either family member; "none" for any other this.
bool family_greet(se::State& s) {
  auto* a = s.nativeThisAs<Animal>();
  s.returnValue().setString(a ? "hello from " + a->name : "none");
  return true;
}
SE_BIND_FUNC(family_greet)

bool cat_legs(se::State& s) {
  s.returnValue().setInt32(4);
  return true;
}
SE_BIND_FUNC(cat_legs)

bool forbidden_ctor(se::State& s) {
  // The exception is raised here and false returned after it; the script must see the throw and
  // not just a failed constructor.
  s.engine()->throwError("Illegal constructor");
  return false;
}
SE_BIND_CTOR(forbidden_ctor)

bool registerZoo(se::Object* global) {
  se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
  // Each class follows one order: create, define its members, install, then register under its
  // name. Members go in before install, which builds the class from them.
  auto* animal = se::ScriptClass::create(e, "Animal", global, nullptr, SE_FN(animal_ctor));
  animal->setFinalizer(SE_FN(animal_finalize));
  animal->defineFunction("speak", SE_FN(animal_speak));
  animal->defineProperty("name", SE_FN(animal_get_name), SE_FN(animal_set_name));
  animal->defineStaticFunction("created", SE_FN(animal_created));
  animal->defineStaticProperty("kingdom", SE_FN(animal_kingdom), nullptr);
  if (!animal->install()) return false;
  e->registerClass("Animal", animal);

  // Animal's prototype makes it the parent, so Animal has to be installed before this point. Dog
  // inherits speak and name but not the statics.
  auto* dog = se::ScriptClass::create(e, "Dog", global, animal->getPrototype(), SE_FN(dog_ctor));
  dog->setFinalizer(SE_FN(animal_finalize));
  dog->defineFunction("fetch", SE_FN(dog_fetch));
  if (!dog->install()) return false;
  e->registerClass("Dog", dog);

  auto* rock = se::ScriptClass::create(e, "Rock", global, nullptr, SE_FN(rock_ctor));
  rock->setFinalizer(SE_FN(rock_finalize));
  rock->install();
  e->registerClass("Rock", rock);

  se::Object* ns = se::Object::newPlainObject();
  global->setProperty("ns", se::ScriptValue(ns));
  // No constructor callback, so instances never get a native part. Its speak is a real function on
  // a real class, which tests the case of a proper this without private data.
  auto* hidden = se::ScriptClass::create(e, "Hidden", ns, nullptr, nullptr);
  hidden->defineFunction("speak", SE_FN(animal_speak));
  hidden->install();
  e->registerClass("Hidden", hidden);
  ns->release();

  auto* forbidden = se::ScriptClass::create(e, "Forbidden", global, nullptr, SE_FN(forbidden_ctor));
  forbidden->install();
  e->registerClass("Forbidden", forbidden);
  // A second class under a registered name: the first stays in force.
  auto* impostor = se::ScriptClass::create(e, "Rock", ns, nullptr, nullptr);
  impostor->install();
  e->registerClass("Rock", impostor);

  // Two unrelated classes carry one function object for the method they share, through a family
  // that is never installed; Cat has a constant after its function.
  auto* greeters = se::ScriptClass::create(e, "Greeters", nullptr, nullptr, nullptr);
  // Cat and Robot reuse animal_ctor, so their native part is an Animal and only the script class
  // tells them apart.
  auto* cat = se::ScriptClass::create(e, "Cat", global, nullptr, SE_FN(animal_ctor));
  auto* robot = se::ScriptClass::create(e, "Robot", global, nullptr, SE_FN(animal_ctor));
  cat->setFinalizer(SE_FN(animal_finalize));
  robot->setFinalizer(SE_FN(animal_finalize));
  // The order of the tests matters: both classes join first, and only then can Cat's second
  // attempt be one that must be refused. Dog is refused for its parent.
  if (!cat->joinFamily(greeters) || !robot->joinFamily(greeters) || cat->joinFamily(greeters) ||
      dog->joinFamily(greeters)) {
    return false;  // one family per class, and none for a class with a parent
  }
  // The extra argument widens the accepted this to any member of the family. The speak defined
  // below lacks it and so takes a Cat only.
  cat->defineFunction("greet", SE_FN(family_greet), greeters);
  // Placed between two functions on purpose: the own property names must come out as greet, LEGS,
  // speak.
  cat->defineReadOnlyProperty("LEGS", SE_FN(cat_legs));
  cat->defineFunction("speak", SE_FN(animal_speak));
  robot->defineFunction("greet", SE_FN(family_greet), greeters);  // its place, until shared
  // Sharing comes after both installs and puts Cat's function object in place of Robot's own
  // greet, so that === holds between them. Cat has no "purr", so that request must fail.
  if (!cat->install() || !robot->install() || !robot->shareFunction("greet", cat) ||
      robot->shareFunction("purr", cat)) {
    return false;
  }
  global->defineFunction("feed", SE_FN(feed));
  t_animal = animal;
  t_dog = dog;
  t_rock = rock;
  return true;
}

class ScriptClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the engine starts, so finalizer runs left over from an earlier test's engine are
    // not counted here.
    Animal::finalised = 0;
    ASSERT_TRUE(st.start({registerZoo}));
  }
  std::string eval(const std::string& code) { return st.eval(code).text; }
  ScriptThread st;
};

}  // namespace

TEST_F(ScriptClassTest, HierarchyAccessorsAndStatics) {
  // The variable d stays global and is used by the following evaluations. This line makes two
  // objects and the check for fetch below a third, which is the 3 that Animal.created() must
  // report.
  EXPECT_EQ(eval("var d = new Dog(); [d instanceof Dog, d instanceof Animal, new Animal() instanceof Dog].join()"),
            "true,true,false");
  EXPECT_EQ(eval("d.speak()"), "animal barks");  // the parent's method on a child instance
  EXPECT_EQ(eval("d.name = 'rex'; d.fetch()"), "rex fetches");
  EXPECT_EQ(eval("d.name"), "rex");
  // The name is an accessor on the prototype, so assigning it changes the native object and adds
  // no own property to d.
  EXPECT_EQ(eval("Object.keys(d).length + ':' + d.hasOwnProperty('name')"), "0:false");
  EXPECT_EQ(eval("typeof new Animal().fetch"), "undefined");
  EXPECT_EQ(eval("Animal.created()"), "3");
  // Statics belong to the constructor itself; templates do not chain constructors.
  EXPECT_EQ(eval("Animal.kingdom + ':' + typeof Dog.created"), "animalia:undefined");
  EXPECT_EQ(eval("Animal.name + ':' + Dog.name"), "Animal:Dog");
}

TEST_F(ScriptClassTest, FinaliserRunsOncePerObject) {
  // The function scope leaves no script reference behind, so all 30 * 2 = 60 objects can be
  // collected.
  st.eval("(function () { for (var i = 0; i < 30; ++i) { new Animal(); new Dog(); } })()");
  st.eval("__jsb_gc__(); __jsb_gc__();");
  EXPECT_EQ(Animal::finalised, 60);
  // These two are still reachable from a global, so collection alone would not finalize them;
  // cleanup has to, which brings the count from 60 to 62.
  st.eval("var kept = [new Animal(), new Dog()]");
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  EXPECT_EQ(Animal::finalised, 62);
}

// The cases cover objects that look right without being so: a plain object with a property named
// like the private data, an object that merely inherits from Animal.prototype, the prototype
// itself, and a proxy around a real Animal. The last two cases check the other side, that a Dog
// still passes where an Animal is wanted.
TEST_F(ScriptClassTest, ForeignThisAndArgumentsNeverPassAsAnotherType) {
  LogCapture log;
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"feed(new Animal())", "A--"},
      {"feed(new Dog())", "AD-"},
      {"feed(new Rock())", "--R"},
      {"feed({})", "---"},
      {"feed({__vn_private_data: {}})", "---"},
      {"feed(new ns.Hidden())", "---"},
      {"feed(Object.create(Animal.prototype))", "---"},
      {"feed(Animal.prototype)", "---"},
      {"feed(42)", "---"},
      {"feed(new Proxy(new Animal(), {}))", "---"},
      {"typeof Animal.prototype.speak.call(new Proxy(new Animal(), {}))", "undefined"},
      {"typeof Animal.prototype.speak.call(5)", "undefined"},
      {"typeof Animal.prototype.speak.call(undefined)", "undefined"},
      {"typeof Animal.prototype.speak.call(new Rock())", "undefined"},
      {"typeof Animal.prototype.speak.call({})", "undefined"},
      {"typeof Dog.prototype.fetch.call(new Animal())", "undefined"},
      {"typeof Reflect.get(Animal.prototype, 'name', new Rock())", "undefined"},
      {"Reflect.get(Animal.prototype, 'name', new Dog())", "animal"},
      {"Animal.prototype.speak.call(new Dog())", "animal barks"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.result) << c.code;
  EXPECT_TRUE(log.has("Failed to execute 'Animal.speak': Illegal invocation."));
  // Cut off before the line number, so the check survives edits to this file.
  EXPECT_TRUE(log.has("jsb: ERROR: File script_class_v8_test.cpp: Line: "));
}

TEST_F(ScriptClassTest, PlacementRegistryAndBareClasses) {
  EXPECT_EQ(eval("typeof Hidden + ':' + typeof ns.Hidden"), "undefined:function");
  // The instance is genuine but has no native part, so speak must fail in the same way as with a
  // foreign this.
  EXPECT_EQ(eval("var h = new ns.Hidden(); typeof h.speak()"), "undefined");  // bare: no native
  bool checks = st.run([](se::ScriptEngine& e) {
    // Rock must still be the first class registered, not the second one under that name. Empty and
    // unknown names give null instead of an error.
    return e.findClass("Rock") == t_rock && e.findClass("") == nullptr && e.findClass("Nope") == nullptr &&
           e.privateDataClass()->getPrototype() == nullptr && t_animal->getPrototype() != nullptr;
  });
  EXPECT_TRUE(checks);
  // newOfClass makes an instance without running the script constructor.
  std::string made = st.run([](se::ScriptEngine& e) {
    se::Object* o = se::Object::newOfClass(&e, t_dog);
    // The constructor body has not run, so the native part is attached by hand, again as the base
    // pointer that animal_finalize expects.
    o->setPrivateData(static_cast<Animal*>(new Dog()));
    e.globalObject()->setProperty("made", se::ScriptValue(o));
    return std::string();
  });
  // A count of 0 proves that dog_ctor was skipped, although the object is a working Dog.
  EXPECT_EQ(eval("[made instanceof Dog, made.speak(), Animal.created()].join()"), "true,animal barks,0");
}

TEST_F(ScriptClassTest, IllegalConstructorThrows) {
  // The thrown value joins the text without an "Error: " prefix, so it is the bare message.
  EXPECT_EQ(eval("try { new Forbidden(); 'made' } catch (e) { 'thrown: ' + e }"), "thrown: Illegal constructor");
}

// Without strict mode the assignment to LEGS is silently ignored and the value stays 4; in strict
// mode the same assignment throws a TypeError. The descriptor must show a getter, no setter and no
// way to reconfigure, which is also why delete gives false.
TEST_F(ScriptClassTest, FamilyMembersShareOneFunctionAndConstantsKeepTheirPlace) {
  struct Case {
    const char* code;
    const char* result;
  } cases[] = {
      {"Cat.prototype.greet === Robot.prototype.greet", "true"},
      {"new Cat().greet() + ', ' + new Robot().greet()", "hello from animal, hello from animal"},
      // Only the family's members pass as native this; the prototypes do not chain.
      {"Cat.prototype.greet.call(new Animal())", "none"},
      {"Cat.prototype.greet.call({})", "none"},
      {"typeof Cat.prototype.speak.call(new Robot())", "undefined"},
      {"new Robot() instanceof Cat", "false"},
      {"Object.getOwnPropertyNames(Cat.prototype).join()", "greet,LEGS,speak,constructor"},
      {"var c = new Cat(); c.LEGS = 3; c.LEGS + ':' + delete Cat.prototype.LEGS + ':' + c.LEGS", "4:false:4"},
      {"(function () { 'use strict'; try { new Cat().LEGS = 3; return 'set'; } catch (e) { return e.name; } })()",
       "TypeError"},
      {"var d = Object.getOwnPropertyDescriptor(Cat.prototype, 'LEGS'); typeof d.get + typeof d.set + d.configurable",
       "functionundefinedfalse"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.result) << c.code;
}
