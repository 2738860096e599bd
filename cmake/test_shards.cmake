# Registers a GoogleTest runner as `shards` CTest entries, each running every shards-th test of the
# runner in one process (GoogleTest's own sharding). A process per test paid the runner's start-up
# (Qt, fonts, first connections) hundreds of times over. One test alone: the runner with --gtest_filter.
#   kestrova_add_test_shards(<target> <prefix> <shards> TIMEOUT <s> LABELS <l>... [ENVIRONMENT <v>...])
function(kestrova_add_test_shards target prefix shards)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TIMEOUT" "LABELS;ENVIRONMENT")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${prefix}.shard${index})
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${arg_ENVIRONMENT}"
      LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT})
  endforeach()
endfunction()
