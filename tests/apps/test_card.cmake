# vmf_test_card runs: the headless and window hosts give the same picture.
add_test(NAME app_test_card_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_test_card>
                 ${CMAKE_CURRENT_BINARY_DIR}/test_card)
# Window runs take turns: parallel xvfb-run -a calls can pick the same display.
set_tests_properties(app_test_card_hosts_agree PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK display)
add_test(NAME app_test_card_usage COMMAND vmf_test_card --headless)
set_tests_properties(app_test_card_usage PROPERTIES WILL_FAIL TRUE)
