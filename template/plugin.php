<?php
#PLUGIN_HEADER#
// WordPress loads this file; requested on its own it must do nothing.
if ( ! defined( 'ABSPATH' ) ) {
	exit;
}
// Both editors, the classic one and the block editor's Classic block, build
// their TinyMCE settings after init, so the filters are in place for either.
// The block editor itself does not heed the visual-editor option: its parts
// need the right to edit alone.
function #PLUGIN_PREFIX#_register_editor_button() {
	if ( ! current_user_can( 'edit_posts' ) && ! current_user_can( 'edit_pages' ) ) {
		return;
	}
	add_action( 'enqueue_block_editor_assets', '#PLUGIN_PREFIX#_enqueue_block_editor_script' );
	if ( ! user_can_richedit() ) {
		return;
	}
	add_filter( 'mce_external_plugins', '#PLUGIN_PREFIX#_add_editor_plugin' );
	add_filter( 'mce_buttons', '#PLUGIN_PREFIX#_add_editor_button' );
	add_action( 'wp_enqueue_editor', '#PLUGIN_PREFIX#_enqueue_editor_style' );
}
add_action( 'init', '#PLUGIN_PREFIX#_register_editor_button' );
// The id is the one the script registers with tinymce.PluginManager.add and
// the one its button is added under: TinyMCE drops a toolbar entry without a
// matching button silently.
function #PLUGIN_PREFIX#_add_editor_plugin( $plugins ) {
	$plugins['#PLUGIN_PREFIX#'] = plugins_url( 'buttons.js', __FILE__ );
	return $plugins;
}
function #PLUGIN_PREFIX#_add_editor_button( $buttons ) {
	$buttons[] = '#PLUGIN_PREFIX#';
	return $buttons;
}
// wp_enqueue_editor fires wherever an editor is set up: the classic editor,
// the block editor (for its Classic block) and editors outside wp-admin.
function #PLUGIN_PREFIX#_enqueue_editor_style() {
	wp_enqueue_style(
		'#PLUGIN_PREFIX#-editor-button',
		plugins_url( 'style.css', __FILE__ ),
		array(),
		(string) filemtime( __DIR__ . '/style.css' )
	);
}
// The block editor runs the same script as TinyMCE, with the page; the
// script finds out by itself which of its parts this editor offers.
function #PLUGIN_PREFIX#_enqueue_block_editor_script() {
	#PLUGIN_PREFIX#_enqueue_editor_style();
	wp_enqueue_script(
		'#PLUGIN_PREFIX#-block-editor',
		plugins_url( 'buttons.js', __FILE__ ),
		array( 'wp-block-editor', 'wp-components', 'wp-data', 'wp-element', 'wp-rich-text' ),
		(string) filemtime( __DIR__ . '/buttons.js' ),
		true
	);
}
#BRANDING#
