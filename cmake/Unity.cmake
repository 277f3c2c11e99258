# Unity builds: each library and test executable compiles its sources in batches, one translation
# unit per batch, so the heavy headers (nlohmann/json, GoogleTest) are parsed and their templates
# instantiated once per batch instead of once per file. A clean debug build then costs about half.
# Editing one file recompiles its whole batch, so turn it off while working on a few files
# (-DVELMORA_UNITY=OFF); the presets the test command and CI use keep it on.
option(VELMORA_UNITY "Compile the sources of each library and test executable in batches" OFF)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

# Files that define a file-local name another file of their target defines too (anonymous
# namespaces and statics merge in a batch): they compile on their own.
set(VELMORA_UNITY_ALONE
  src/combat/ProjectileWizard.cpp
  src/economy/CardEnum.cpp
  src/economy/CardRarity.cpp
  src/economy/CharacterType.cpp
  src/economy/DailyTask.cpp
  src/economy/DailyTaskValueType.cpp
  src/economy/DayOfWeek.cpp
  src/economy/EventTypeEnum.cpp
  src/economy/GameUtilities.cpp
  src/economy/PolynomialOption.cpp
  src/economy/PotionUpgrade.cpp
  src/economy/UnitType.cpp
  src/economy/UpgradeType.cpp
  src/economy/WorkshopCategory.cpp
  src/economy/WorkshopUpgrade.cpp
  src/platform/crypto/RsaKeyPair.cpp
  src/platform/log/Log.cpp
  src/platform/physics/Rigidbody2D.cpp
  src/platform/services/LocalGameAnalyticsService.cpp
  src/platform/services/ProductCatalogue.cpp
  src/platform/services/StoreReceipt.cpp
  src/shell/CaptureDirector.cpp
  src/shell/EventsPageUI.cpp
  tests/battle/WorldRunStateTest.cpp
  tests/server/CloudSaveTest.cpp
  tests/shell/CloudSaveSectionTest.cpp)

function(velmora_unity target)
  if(NOT VELMORA_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
  # A batch is one main file: types of a file's anonymous namespace then count as the main file's,
  # and GCC's warning about them (meant for headers) would fire on every test fixture.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  foreach(file ${VELMORA_UNITY_ALONE})
    set_source_files_properties("${CMAKE_SOURCE_DIR}/${file}" TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
