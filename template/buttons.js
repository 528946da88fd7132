/* Editor button that inserts the images shipped with this plugin. */
(function (tinymce) {
	'use strict';
	var pluginId = '#PLUGIN_PREFIX#';
	var pluginName = '#PLUGIN_NAME#';
	var groups = [
#REPEATER_MENU#
	];
	// encodeURIComponent leaves ' ( ) ! * alone; TinyMCE writes a preview's
	// address into url('...') inside an HTML attribute, so those go too.
	function encodePathSegment(segment) {
		return encodeURIComponent(segment).replace(/[!'()*]/g, function (c) {
			return '%' + c.charCodeAt(0).toString(16).toUpperCase();
		});
	}
	// {raw: ...} keeps TinyMCE from translating a name that happens to match
	// one of its own words.
	function untranslated(text) {
		return {raw: text};
	}
	function placeholderItem(text) {
		return {text: text, disabled: true};
	}
	tinymce.PluginManager.add(pluginId, function (editor, url) {
		function imageItem(group, image) {
			var src = url + '/' + encodePathSegment(group.folder) + '/' + encodePathSegment(image.value);
			var label = image.text !== '' ? image.text : image.value;
			return {
				text: untranslated(label),
				icon: 'none',
				image: src,
				classes: pluginId + '-image',
				onclick: function () {
					editor.insertContent(editor.dom.createHTML('img', {src: src, alt: image.text}));
				}
			};
		}
		function groupItem(group) {
			var items = [];
			var i;
			for (i = 0; i < group.images.length; i++) {
				items.push(imageItem(group, group.images[i]));
			}
			if (items.length === 0) {
				items.push(placeholderItem('No images'));
			}
			return {text: untranslated(group.title), menu: items};
		}
		function menu() {
			var items = [];
			var i;
			for (i = 0; i < groups.length; i++) {
				items.push(groupItem(groups[i]));
			}
			if (items.length === 0) {
				items.push(placeholderItem('No image groups'));
			}
			return items;
		}
		editor.addButton(pluginId, {
			type: 'menubutton',
			tooltip: pluginName,
			icon: pluginId,
			menu: menu()
		});
	});
}(window.tinymce));
