// The numbers of the language texts the program picks, each under a name,
// beside the language texts themselves. A message box shows a run of texts, one a row, from
// the first to the last named (txt_failed, txt_failed_hint). A run that code
// steps through by an offset is named by its first text and, with "_last",
// its last. The language-file test requires every text named here.
#pragma once

// QUOR_TEXT_NUMBERS(one, run): one(name, number) for a single text,
// run(name, first, last) for a run of texts.
// clang-format off
#define QUOR_TEXT_NUMBERS(one, run)                                       \
  /* the fixed empty text (the about box's title) and the about marker */ \
  one(txt_empty, 0)                                                       \
  one(txt_about, 999)                                                     \
  /* options box */                                                       \
  one(txt_screen_group, 10)                                               \
  one(txt_black_white, 11)                                                \
  one(txt_colour, 12)                                                     \
  one(txt_monochrome, 13)                                                 \
  one(txt_port_group, 15)                                                 \
  one(txt_language_group, 16)                                             \
  one(txt_english, 20)                                                    \
  one(txt_finnish, 21)                                                    \
  one(txt_swedish, 22)                                                    \
  one(txt_german, 23)                                                     \
  one(txt_com1, 30)                                                       \
  one(txt_com2, 31)                                                       \
  one(txt_lines_per_page, 40)                                             \
  one(txt_chars_per_line, 41)                                             \
  one(txt_print_target, 42)                                               \
  one(txt_printer_start, 43)                                              \
  one(txt_printer_end, 44)                                                \
  /* file box: the option of a print */                                   \
  one(txt_page_per_group, 45)                                             \
  /* field labels of the edit dialogs */                                  \
  one(txt_call_prefix, 198)                                               \
  one(txt_call_ident, 199)                                                \
  one(txt_aad_type, 213)                                                  \
  one(txt_aad_value, 214)                                                 \
  one(txt_table_first_number, 216)                                        \
  one(txt_table_prefix, 217)                                              \
  one(txt_table_ident, 218)                                               \
  one(txt_table_last_number, 219)                                         \
  one(txt_first_channel, 220)                                             \
  one(txt_second_channel, 221)                                            \
  one(txt_channel, 225)                                                   \
  one(txt_channel_flag, 226)                                              \
  one(txt_short_code_digits, 290)                                         \
  one(txt_short_code_name, 291)                                           \
  /* why a serial port or a print destination cannot be used */           \
  one(txt_no_device, 400)                                                 \
  one(txt_busy, 401)                                                      \
  one(txt_no_permission, 402)                                             \
  one(txt_join_group, 403)                                                \
  one(txt_cannot_open, 404)                                               \
  one(txt_not_serial, 405)                                                \
  one(txt_settings_unreadable, 406)                                       \
  one(txt_line_not_set, 407)                                              \
  one(txt_modem_lines, 408)                                               \
  one(txt_no_port_selected, 409)                                          \
  one(txt_no_dest, 410)                                                   \
  one(txt_spooler_missing, 411)                                           \
  one(txt_spooler_not_started, 412)                                       \
  one(txt_spooler_refused, 413)                                           \
  one(txt_spooler_said, 414)                                              \
  one(txt_spooler_stopped, 415)                                           \
  one(txt_no_directory, 416)                                              \
  one(txt_no_write_permission, 417)                                       \
  one(txt_disk_full, 418)                                                 \
  one(txt_file_error, 419)                                                \
  one(txt_no_reader, 424)                                                 \
  one(txt_not_file_or_device, 425)                                        \
  one(txt_own_terminal, 426)                                              \
  /* the load report and the end of a print stopped with Esc */           \
  one(txt_unused_lines, 420)                                              \
  one(txt_unused_lines_end, 421)                                          \
  one(txt_print_stopped, 422)                                             \
  one(txt_print_stopped_hint, 423)                                        \
  /* commands without the screen: verbs, then messages */                 \
  one(txt_reading, 440)                                                   \
  one(txt_writing, 441)                                                   \
  one(txt_comparing, 442)                                                 \
  one(txt_command_refused, 443)                                           \
  one(txt_stopped, 444)                                                   \
  one(txt_differences, 445)                                               \
  one(txt_not_saved, 446)                                                 \
  one(txt_set_unreadable, 447)                                            \
  one(txt_set_lacks, 448)                                                 \
  one(txt_set_unsaved, 449)                                               \
  one(txt_set_exists, 450)                                                \
  one(txt_backup_unsaved, 451)                                            \
  one(txt_no_parameter, 452)                                              \
  one(txt_alignment_refused, 453)                                         \
  one(txt_alignment_left_out, 454)                                        \
  one(txt_unknown_option, 455)                                            \
  one(txt_needs_value, 456)                                               \
  one(txt_bad_files, 457)                                                 \
  one(txt_bad_numbers, 458)                                               \
  one(txt_bad_lang, 459)                                                  \
  one(txt_one_command, 460)                                               \
  one(txt_not_for_command, 461)                                           \
  one(txt_needs_set, 462)                                                 \
  one(txt_log_unwritable, 463)                                            \
  one(txt_bad_lines, 464)                                                 \
  one(txt_nothing_to_write, 465)                                          \
  one(txt_see_help, 466)                                                  \
  one(txt_master_unreadable, 467)                                         \
  one(txt_master_invalid, 468)                                            \
  one(txt_bad_install_id, 469)                                            \
  one(txt_no_log, 470)                                                    \
  one(txt_log_unreadable, 471)                                            \
  one(txt_did_you_mean, 472)                                              \
  /* the identity table of --write --identities and its ledger */         \
  one(txt_table_unreadable, 570)                                          \
  one(txt_table_bad_header, 571)                                          \
  one(txt_table_bad_row, 572)                                             \
  one(txt_table_and_keep, 573)                                            \
  one(txt_table_bad_value, 574)                                           \
  one(txt_table_out_of_bounds, 575)                                       \
  one(txt_table_twice, 576)                                               \
  one(txt_table_no_row_left, 577)                                         \
  one(txt_ledger_unwritable, 578)                                         \
  one(txt_table_row, 579)                                                 \
  one(txt_row_kept, 580)                                                  \
  one(txt_row_given_back, 581)                                            \
  one(txt_table_no_such_row, 582)                                         \
  one(txt_row_needs_table, 583)                                           \
  one(txt_table_not_written, 584)                                         \
  one(txt_no_ledger, 585)                                                 \
  one(txt_ledger_unreadable, 586)                                         \
  one(txt_row_one_port, 555)                                              \
  one(txt_reassign_needs_row, 556)                                        \
  one(txt_radio_holds_no_row, 557)                                        \
  one(txt_rows_as_radios_answer, 558)                                     \
  one(txt_compared_with_row, 559)                                         \
  one(txt_torn_lines, 587)                                                \
  one(txt_ledger_row_differs, 588)                                        \
  one(txt_ledger_row_gone, 589)                                           \
  one(txt_row_given_elsewhere, 593)                                       \
  one(txt_radio_holds_rows, 594)                                          \
  one(txt_row_repeat, 595)                                                \
  one(txt_table_not_utf8, 596)                                            \
  one(txt_table_unknown_column, 597)                                      \
  one(txt_row_released, 598)                                              \
  one(txt_row_not_kept, 599)                                              \
  /* the identity pool several stations share */                          \
  one(txt_pool_empty, 560)                                                \
  one(txt_pool_other_columns, 561)                                        \
  one(txt_pool_unreachable, 562)                                          \
  one(txt_pool_not_recorded, 563)                                         \
  one(txt_pool_loaded, 564)                                               \
  one(txt_pool_synced, 565)                                               \
  one(txt_pool_waiting, 566)                                              \
  one(txt_pool_needs_into, 567)                                           \
  /* the service log in the screen, and more of the commands */           \
  one(txt_log_unwritable_before, 530)                                     \
  one(txt_log_unwritable_before_hint, 531)                                \
  one(txt_log_unwritable_after, 532)                                      \
  one(txt_log_unwritable_after_hint, 533)                                 \
  one(txt_no_set_files_named, 534)                                        \
  one(txt_repeated_option, 535)                                           \
  one(txt_stdout_unwritable, 536)                                         \
  /* a radio that may be left in its programming mode */                  \
  one(txt_in_access, 540)                                                 \
  one(txt_in_access_hint, 541)                                            \
  /* set lines a load took that must not be written as they stand */     \
  one(txt_value_out_of_bounds, 542)                                       \
  one(txt_unknown_parameter, 543)                                         \
  one(txt_read_out_of_bounds, 544)                                        \
  one(txt_write_findings, 545)                                            \
  one(txt_write_findings_question, 546)                                   \
  /* several ports at once */                                             \
  one(txt_no_port_matches, 590)                                           \
  one(txt_port_not_started, 591)                                          \
  one(txt_port_killed, 592)                                               \
  /* commands without a radio: ports, sets, diff */                       \
  one(txt_no_ports, 550)                                                  \
  one(txt_dir_unreadable, 551)                                            \
  one(txt_no_sets, 552)                                                   \
  one(txt_only_in_one_set, 553)                                           \
  one(txt_probing, 554)                                                   \
  one(txt_file_unusable_lines, 510)                                     \
  one(txt_file_missing, 511)                                            \
  one(txt_file_whole, 512)                                              \
  one(txt_set_not_written, 513)                                         \
  one(txt_set_not_whole, 514)                                           \
  one(txt_files_removed, 515)                                           \
  one(txt_unkept, 516)                                                  \
  one(txt_unkept_count, 517)                                            \
  one(txt_bad_set_name, 518)                                            \
  one(txt_dir_unwritable, 519)                                          \
  one(txt_no_parameter_in, 520)                                         \
  one(txt_file_empty, 521)                                              \
  one(txt_unkept_title, 522)                                            \
  one(txt_unkept_end, 523)                                              \
  one(txt_missing_after, 524)                                           \
  one(txt_file_unusable_line, 525)                                      \
  one(txt_file_missing_one, 526)                                        \
  one(txt_file_whole_one, 527)                                          \
  one(txt_missing_one_after, 528)                                       \
  /* help line: line 0 is the first two joined */                         \
  one(txt_help_main, 500)                                                 \
  one(txt_help_main_more, 501)                                            \
  one(txt_help_dialog, 502)                                               \
  one(txt_help_file_list, 503)                                            \
  one(txt_help_editor, 504)                                               \
  /* buttons, the set files, the options of the boxes, labels */          \
  one(txt_ok, 600)                                                        \
  one(txt_cancel, 601)                                                    \
  one(txt_start, 602)                                                     \
  run(txt_set_files, 611, 621)                                            \
  one(txt_only_changed, 630)                                              \
  one(txt_set_name, 631)                                                  \
  one(txt_service_id, 632)                                                \
  one(txt_part_number, 633)                                               \
  one(txt_ask_on_refusal, 634)                                            \
  /* menu bar titles (the parameters title names the view window too) */  \
  one(txt_title_file, 650)                                                \
  one(txt_title_parameters, 651)                                          \
  one(txt_title_radio, 652)                                               \
  one(txt_title_options, 653)                                             \
  /* file menu; its items title the file box */                           \
  one(txt_menu_print, 657)                                                \
  one(txt_menu_store_master, 658)                                         \
  one(txt_menu_restore_master, 659)                                       \
  one(txt_menu_load_set, 660)                                             \
  one(txt_menu_save_set, 661)                                             \
  one(txt_menu_quit, 662)                                                 \
  /* options menu */                                                      \
  one(txt_menu_change_options, 663)                                       \
  one(txt_menu_save_options, 664)                                         \
  /* radio menu; its items title the transfer box */                      \
  one(txt_menu_history, 665)                                              \
  one(txt_menu_read, 666)                                                 \
  one(txt_menu_write, 667)                                                \
  one(txt_menu_compare, 668)                                              \
  one(txt_menu_service_id, 669)                                           \
  /* parameter menu and its two second-level lists */                     \
  one(txt_menu_all, 670)                                                  \
  one(txt_menu_basic, 671)                                                \
  one(txt_menu_own_addresses, 672)                                        \
  one(txt_menu_channels, 674)                                             \
  one(txt_menu_call_numbers, 675)                                         \
  one(txt_menu_channel_hunting, 676)                                      \
  one(txt_menu_timers, 677)                                               \
  one(txt_menu_features, 678)                                             \
  one(txt_menu_codes_texts, 679)                                          \
  one(txt_menu_short_codes, 680)                                          \
  one(txt_menu_status_texts, 681)                                         \
  one(txt_menu_data_texts, 682)                                           \
  one(txt_menu_quick_codes, 685)                                          \
  one(txt_menu_operator_names, 687)                                       \
  one(txt_menu_selection_tables, 689)                                     \
  one(txt_menu_network_1, 691)                                            \
  one(txt_menu_network_2, 692)                                            \
  one(txt_menu_network_3, 693)                                            \
  one(txt_menu_network_4, 694)                                            \
  one(txt_menu_network_5, 695)                                            \
  one(txt_menu_network_6, 696)                                            \
  one(txt_menu_audio, 706)                                                \
  one(txt_menu_keys_display, 707)                                         \
  one(txt_menu_alignment, 708)                                            \
  /* listing: the description heading, the group headings */              \
  one(txt_listing_description, 710)                                       \
  run(txt_group_headings, 711, 739)                                       \
  run(txt_network_headings, 740, 749)                                     \
  /* edit dialogs and the description editor */                           \
  one(txt_edit_title, 750)                                                \
  one(txt_description_title, 754)                                         \
  one(txt_value_in_use, 768)                                              \
  /* question box, note box, their messages */                            \
  one(txt_message_title, 800)                                             \
  one(txt_answer_yes, 810)                                                \
  one(txt_answer_no, 811)                                                 \
  one(txt_failed, 832)                                                    \
  one(txt_failed_hint, 833)                                               \
  one(txt_no_answer, 834)                                                 \
  one(txt_no_answer_hint, 835)                                            \
  one(txt_not_a_number, 836)                                              \
  one(txt_not_a_number_hint, 837)                                         \
  one(txt_empty_group, 838)                                               \
  one(txt_empty_group_hint, 839)                                          \
  one(txt_out_of_range, 840)                                              \
  one(txt_out_of_range_hint, 841)                                         \
  one(txt_transfer_stopped, 842)                                          \
  one(txt_transfer_stopped_hint, 843)                                     \
  one(txt_no_set_files, 844)                                              \
  one(txt_no_set_files_hint, 845)                                         \
  one(txt_security_code, 846)                                             \
  one(txt_security_code_hint, 847)                                        \
  one(txt_note_title, 850)                                                \
  one(txt_writing_radio, 851)                                             \
  one(txt_reading_radio, 852)                                             \
  one(txt_comparing_radio, 853)                                           \
  one(txt_reading_info, 854)                                              \
  one(txt_description_heading, 855)                                       \
  one(txt_no_description, 856)                                            \
  one(txt_overwrite_set, 857)                                             \
  one(txt_transfer_done, 860)                                             \
  one(txt_press_any_key, 861)                                             \
  one(txt_store_master_question, 862)                                     \
  one(txt_store_master_hint, 863)                                         \
  one(txt_unsaved_changes, 864)                                           \
  one(txt_unsaved_changes_hint, 865)                                      \
  one(txt_saving_set, 871)                                                \
  one(txt_loading_set, 872)                                               \
  one(txt_restoring_master, 873)                                          \
  one(txt_printing, 875)                                                  \
  one(txt_file_done, 880)                                                 \
  one(txt_file_done_hint, 881)                                            \
  one(txt_quit_question, 882)                                             \
  one(txt_yes, 883)                                                       \
  one(txt_no, 884)                                                        \
  one(txt_question_title, 885)                                            \
  one(txt_pc_label, 886)                                                  \
  one(txt_radio_label, 887)                                               \
  one(txt_continue, 888)                                                  \
  one(txt_alignment_question, 890)                                        \
  one(txt_alignment_question_hint, 891)                                   \
  one(txt_radio_differs, 892)                                             \
  one(txt_radio_differs_hint, 893)                                        \
  one(txt_radio_refused, 894)                                             \
  one(txt_radio_refused_hint, 895)                                        \
  one(txt_refused_parameter, 896)                                         \
  /* information box */                                                   \
  one(txt_info_heading, 900)                                              \
  one(txt_version, 901)
// clang-format on

#define QUOR_TEXT_ONE(name, number) name = number,
#define QUOR_TEXT_RUN(name, first, last) name = first, name##_last = last,
enum text_number : int { QUOR_TEXT_NUMBERS(QUOR_TEXT_ONE, QUOR_TEXT_RUN) };
#undef QUOR_TEXT_ONE
#undef QUOR_TEXT_RUN

// Set file j (1..11): "AP1 Radio settings" ...
constexpr int set_file_text(int j) { return txt_set_files + j - 1; }

// Every name with its numbers, for the check of the language files.
struct named_text {
  const char *name;
  int first, last;
};
#define QUOR_NAMED_ONE(name, number) {#name, number, number},
#define QUOR_NAMED_RUN(name, first, last) {#name, first, last},
inline constexpr named_text named_texts[] = {QUOR_TEXT_NUMBERS(QUOR_NAMED_ONE, QUOR_NAMED_RUN)};
#undef QUOR_NAMED_ONE
#undef QUOR_NAMED_RUN
